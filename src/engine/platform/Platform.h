#pragma once
// What the game asks of the device: where to keep its data, which language the system speaks,
// the application's version, opening a web page and quitting.
#include <functional>
#include <string>

namespace engine {

class Platform {
public:
    // The persistent data directory, created when missing. Set by --data-dir; otherwise
    // $XDG_DATA_HOME/rampion-run, or ~/.local/share/rampion-run.
    static const std::string& DataDirectory();
    static void SetDataDirectory(std::string directory);

    // The system language by English name ("English", "German", ...), from the locale
    // environment; "Unknown" when it names none we know.
    static std::string SystemLanguage();
    // For tests: the language named by a locale string such as "de_DE.UTF-8".
    static std::string LanguageFromLocale(const std::string& locale);

    static std::string Version();

    // Opens an http or https address in the user's browser, through a process started with an
    // argument list (never a shell). Anything else is refused with an error in the log.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableURL(const std::string& url);
    // Replaces the browser launcher (tests and headless runs record instead of opening).
    static void SetURLOpener(std::function<bool(const std::string&)> opener);

    static void Quit();
};

}  // namespace engine
