#pragma once
// The ads SDK's consent service, and the consent calls of the two mediation adapters.
// Completions arrive on the main thread at a frame boundary.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace haulage {

struct ConsentError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    /// Debug settings: a debug geography and hashed test device ids.
    bool debug = false;
    std::string debugGeography;  ///< "EEA" for the European Economic Area
    std::vector<std::string> testDeviceIds;
};

class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void requestInfoUpdate(const ConsentRequestParameters& params,
                                   std::function<void(std::optional<ConsentError>)> done) = 0;
    /// Loads and shows the consent form when one is required; completes at once (at the next
    /// frame boundary) when none is.
    virtual void loadAndShowFormIfRequired(std::function<void(std::optional<ConsentError>)> done) = 0;
    virtual bool canRequestAds() const = 0;
    /// Forgets the stored consent.
    virtual void reset() = 0;
};

/// Consent calls into the mediation adapters.
class MediationConsent {
public:
    virtual ~MediationConsent() = default;
    /// Records whether the user consents, in the AppLovin adapter.
    virtual void setAppLovinConsent(bool consent) = 0;
    /// Sets a named consent value in the Tavora Ads adapter; returns an error message on failure.
    virtual std::optional<std::string> setTavoraConsent(const std::string& key, bool value) = 0;
};

}  // namespace haulage
