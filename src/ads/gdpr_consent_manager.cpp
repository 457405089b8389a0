/*
 * Takes the player's consent through a chain of callbacks and starts the ads SDK at its end. The
 * first frame requests the consent information, its completion loads the form if one is required,
 * and the form's completion stores both flags, passes them to the Tavora adapter and initializes
 * the SDK. An error at either step is logged and ends the chain, so this manager then does not
 * start the SDK.
 */
#include "ads/gdpr_consent_manager.h"

#include <fmt/format.h>

#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {
// fmt prints a bool in lower case; the log lines here use capitalized words.
const char* trueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

void GDPRConsentManager::onFirstFrame() { RequestConsentInfoUpdate(); }

void GDPRConsentManager::RequestConsentInfoUpdate() {
    ConsentRequestParameters params;
    // Test mode makes the request act as if from the EEA, for the one device in testDeviceId.
    if (isTesting) {
        params.debug = true;
        params.debugGeography = "EEA";
        params.testDeviceIds = {testDeviceId};
    }
    const Handle<GDPRConsentManager> self(this);
    runtime().services().consent().requestInfoUpdate(params, [self](std::optional<ConsentError> error) {
        if (self) self->OnConsentInfoUpdated(error);
    });
}

void GDPRConsentManager::OnConsentInfoUpdated(const std::optional<ConsentError>& consentError) {
    if (consentError) {
        log().error("Consent info update failed: " + consentError->message);
        return;
    }
    const Handle<GDPRConsentManager> self(this);
    runtime().services().consent().loadAndShowFormIfRequired([self](std::optional<ConsentError> error) {
        if (self) self->OnConsentFormCompleted(error);
    });
}

void GDPRConsentManager::OnConsentFormCompleted(const std::optional<ConsentError>& formError) {
    if (formError) {
        log().error("Consent form display failed: " + formError->message);
        return;
    }
    userGdprConsent = runtime().services().consent().canRequestAds();
    userUsPrivacyConsent = true;
    log().info(fmt::format("Consent form completed. GDPR consent: {}, US privacy consent: {}", trueFalse(userGdprConsent),
                           trueFalse(userUsPrivacyConsent)));
    // Consent is handed over before the SDK is started below, so the adapter has it by then.
    PassConsentToTavora();
    // The start completes even when this manager has gone by then (a scene load); the line is
    // the SDK's, so it is written either way. The runtime's log outlives its services.
    Log* gameLog = &log();
    runtime().services().ads().initialize([gameLog](const AdapterStatusMap&) { gameLog->info("AdMob initialized."); });
}

// Resets only the consent service; the two flags here keep their values.
void GDPRConsentManager::ResetConsent() {
    runtime().services().consent().reset();
    log().info("Consent info reset.");
}

// Replaces both flags and sends them on at once, without showing a form or starting the SDK.
void GDPRConsentManager::UpdateConsent(bool gdprConsent, bool usPrivacyConsent) {
    userGdprConsent = gdprConsent;
    userUsPrivacyConsent = usPrivacyConsent;
    PassConsentToTavora();
    log().info(fmt::format("Consent updated at runtime. GDPR: {}, US privacy: {}", trueFalse(userGdprConsent),
                           trueFalse(userUsPrivacyConsent)));
}

void GDPRConsentManager::PassConsentToTavora() {
    MediationConsent& mediation = runtime().services().mediation();
    for (const auto& [key, value] : {std::pair{"gdpr.consent", userGdprConsent}, std::pair{"privacy.consent", userUsPrivacyConsent}}) {
        // The adapter may refuse a value; the flow goes on without it.
        if (auto failure = mediation.setTavoraConsent(key, value)) {
            log().warning("Failed to set Tavora Ads metadata: " + *failure);
            // A refused "gdpr.consent" means "privacy.consent" is not sent either.
            return;
        }
    }
}

HAULAGE_REGISTER(GDPRConsentManager);

}  // namespace haulage::game
