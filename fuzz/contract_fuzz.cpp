// libFuzzer target: whatever bytes the back end sends, reading the reply ends in data or in an
// AppFailure with one of the client's texts; never a crash, a hang or another exception.
#include "data/dto/contract_json.h"
#include "data/repositories/tarnel_envelope.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Json value = decodeContract(text);
        (void)value.dump();
    } catch (const ContractFormatError&) {
    }
    for (const int status : {200, 400}) {
        try {
            const EnvelopeOutcome outcome = readEnvelope(status, text, status == 200, true);
            (void)outcome.data.dump();
        } catch (const AppFailure&) {
        }
    }
    return 0;
}
