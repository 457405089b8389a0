// Fuzzes the script parser: any text is split into lines or refused with a ScriptError.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/automation/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        haulage::parseScript(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const haulage::ScriptError&) {
    }
    return 0;
}
