// A runner script through parseScript, the way `farm --script` reads it. Every
// command of a script that parses is written back as a line (the recorder's
// path) and the written script must parse again to the same commands.
#include <string>
#include <string_view>

#include "Script.h"
#include "targets.h"

namespace farmfuzz {

int script(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto parsed = parseScript(text, "fuzz.farm", error);
    if (!parsed) return 0;
    std::string written;
    for (const Command& c : parsed->commands) written += formatCommand(c) + "\n";
    auto again = parseScript(written, "written.farm", error);
    if (!again || again->commands.size() != parsed->commands.size()) __builtin_trap();
    for (size_t i = 0; i < parsed->commands.size(); ++i)
        if (formatCommand(again->commands[i]) != formatCommand(parsed->commands[i])) __builtin_trap();
    return 0;
}

}  // namespace farmfuzz
