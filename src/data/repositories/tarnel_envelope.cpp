/*
 * Sorts a reply into three outcomes: data to return, a 401 flagged for the caller, or an
 * AppFailure. The HTTP status is judged before the body is parsed, so a 401, 403, 404 or 5xx reply
 * may carry any body, even an empty one.
 */
#include "data/repositories/tarnel_envelope.h"

#include "data/repositories/tarnel_client_texts.h"

EnvelopeOutcome readEnvelope(int status, std::string_view body, bool safe, bool authenticated) {
    if (status == 401) {
        return {true, {}};
    }
    if (status == 403) {
        throw AppFailure(ClientText::kForbidden, 403);
    }
    if (status == 404) {
        throw AppFailure(ClientText::kNotFound, 404);
    }
    if (status >= 500) {
        throw AppFailure(safe ? ClientText::kServerBusySafe : ClientText::kServerBusyUnsafe);
    }

    Json envelope;
    try {
        envelope = decodeContract(body);
    } catch (const ContractFormatError&) {
        throw AppFailure(safe ? ClientText::kUnreadableSafe : ClientText::kUnreadableUnsafe);
    }
    if (!envelope.is_object()) {
        throw AppFailure(kContractNotObject);
    }
    const Json& codeValue = fieldOf(envelope, "code");
    if (!codeValue.is_number_integer()) {
        throw AppFailure(kContractNumberMissing);
    }
    const qint64 code = intValue(codeValue);
    // On an unauthenticated call an envelope code of 401 falls through to the next branch and is
    // thrown with the envelope's own message.
    if (code == 401 && authenticated) {
        return {true, {}};
    }
    // Status 400 with code 0 fails too, with 0 as the failure's code.
    if (code != 0 || status >= 400) {
        const Json& msg = fieldOf(envelope, "msg");
        QString message = ClientText::kNotCompleted;
        if (msg.is_string() && !msg.get_ref<const std::string&>().empty()) {
            message = QString::fromStdString(msg.get_ref<const std::string&>());
        }
        throw AppFailure(message, code);
    }
    EnvelopeOutcome outcome;
    if (const auto it = envelope.find("data"); it != envelope.end()) {
        outcome.data = std::move(*it);
    }
    return outcome;
}
