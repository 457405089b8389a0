#pragma once
// The consent flow: from its first frame, asks the ads SDK's consent service whether a consent
// form must be shown, shows it when required, passes the outcome to the Tavora Ads mediation
// network as two consent values, and then starts the ads SDK. The consent service remembers
// the user's choice between runs, so the form shows only when the service requires it.
//
// A failure at either step is logged and ends the flow: no consent value is set and this
// manager does not start the SDK (the ad manager starts it on its own schedule).

#include <optional>
#include <string>

#include "platform/core/class_info.h"
#include "platform/services/consent.h"

namespace haulage::game {

class GDPRConsentManager : public Behaviour {
    HAULAGE_CLASS(GDPRConsentManager)
public:
    bool isTesting = true;  ///< ask with debug settings (the European Economic Area, the test device)
    std::string testDeviceId = "TEST-DEVICE-HASHED-ID";  ///< hashed id of the test device
    bool userGdprConsent = false;      ///< last value passed on as "gdpr.consent"
    bool userUsPrivacyConsent = true;  ///< last value passed on as "privacy.consent"

    static void describe(Describe<GDPRConsentManager>& d) {
        d.HL_FIELD(isTesting).HL_FIELD(testDeviceId).HL_FIELD(userGdprConsent).HL_FIELD(userUsPrivacyConsent)
            .HL_OP(RequestConsentInfoUpdate).HL_OP(ResetConsent).HL_OP(UpdateConsent);
    }

    void onFirstFrame() override;

    /// Asks the consent service for the current consent information.
    void RequestConsentInfoUpdate();
    /// Completion of the information request: shows the form when one is required.
    void OnConsentInfoUpdated(const std::optional<ConsentError>& consentError);
    /// Completion of the form step: passes the outcome on and starts the ads SDK.
    void OnConsentFormCompleted(const std::optional<ConsentError>& formError);

    /// Forgets the consent the service has stored.
    void ResetConsent();
    /// Sets both consent values at run time.
    void UpdateConsent(bool gdprConsent, bool usPrivacyConsent);

private:
    /// Passes both values to the Tavora Ads adapter, "gdpr.consent" first.
    void PassConsentToTavora();
};

}  // namespace haulage::game
