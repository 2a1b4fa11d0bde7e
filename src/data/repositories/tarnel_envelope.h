#pragma once

#include "data/dto/contract_json.h"

#include <string_view>

// How the back-end client reads a reply that arrived (HTTP status and body), after the transport
// and token-generation checks. Pure: no network, no state.
struct EnvelopeOutcome {
    // The status or the envelope said 401 on a call that goes to the 401 handling.
    bool unauthorized = false;
    // The envelope's "data" (null when the key is absent); meaningful when !unauthorized.
    Json data;
};

// Throws AppFailure with the client's texts: 403, 404, 5xx, unreadable body, not an object,
// "code" not an integer, envelope error. `safe` picks the wording; `authenticated` decides
// whether an envelope code 401 goes to the 401 handling.
EnvelopeOutcome readEnvelope(int status, std::string_view body, bool safe, bool authenticated);
