/*
 * Answers the game's questions about its device from environment variables, and passes actions on
 * to a child process or the running engine. The data directory and the URL opener live in
 * function-local statics that the setters replace, with no lock around them. Opening an address
 * goes through a fixed order: the URL check, then a replacement opener, then the headless case,
 * and the browser last.
 */
#include "engine/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

extern char** environ;

namespace engine {
namespace {

// A static inside the function is built on first use, so a call made during another file's static
// initialisation finds it ready.
std::string& DataDirectoryStorage() {
    static std::string directory;
    return directory;
}

std::function<bool(const std::string&)>& Opener() {
    static std::function<bool(const std::string&)> opener;
    return opener;
}

std::string DefaultDataDirectory() {
    // A relative XDG_DATA_HOME is passed over, as the XDG convention asks, and HOME is tried next;
    // with neither, the directory is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/rampion-run";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/rampion-run";
    return "rampion-run-data";
}

bool LaunchBrowser(const std::string& url) {
    // xdg-open with the address as a single argument: nothing in it is interpreted by a shell.
    const char* program = "xdg-open";
    // The argument array takes pointers to writable characters, hence a copy of the address that
    // lives until the spawn has returned.
    std::string address = url;
    char* argv[] = {const_cast<char*>(program), address.data(), nullptr};
    pid_t pid = 0;
    // The name is looked up on PATH. A failure comes back as the return value, and pid is then not
    // a child to wait for.
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        log::Error("Could not start " + std::string(program) + " to open " + url);
        return false;
    }
    // xdg-open hands over to the browser and exits quickly; do not leave a zombie behind.
    int status = 0;
    // Blocks the calling thread until the child has ended; only an exit code of 0 counts as
    // opened.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The directory is created again on each call, so one deleted during the run comes back. A failure
// is only logged and the path returned all the same. The reference is to the shared string, so it
// shows a later SetDataDirectory.
const std::string& Platform::DataDirectory() {
    std::string& directory = DataDirectoryStorage();
    if (directory.empty()) directory = DefaultDataDirectory();
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) log::Error("Could not create the data directory " + directory + ": " + error.message());
    return directory;
}

void Platform::SetDataDirectory(std::string directory) { DataDirectoryStorage() = std::move(directory); }

std::string Platform::LanguageFromLocale(const std::string& locale) {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},    {"eu", "Basque"},     {"be", "Belarusian"},
        {"bg", "Bulgarian"}, {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},
        {"da", "Danish"},    {"nl", "Dutch"},     {"en", "English"},    {"et", "Estonian"},
        {"fo", "Faroese"},   {"fi", "Finnish"},   {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},     {"he", "Hebrew"},    {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"it", "Italian"},  {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"no", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},
        {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
        {"es", "Spanish"},   {"sv", "Swedish"},   {"th", "Thai"},       {"tr", "Turkish"},
        {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"hi", "Hindi"}};
    std::string code;
    // Only the leading letters count: "de_DE.UTF-8" stops at the underscore and gives "de",
    // German; "C.UTF-8" gives "c", which the next check turns into English.
    for (char ch : locale) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (code == "c" || code == "posix" || code.empty()) return "English";
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}

std::string Platform::SystemLanguage() {
    // The usual precedence of the locale variables for messages.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first variable that is not empty decides, even if its language comes out as
        // "Unknown"; of a LANGUAGE list such as "de:en" only "de" is read.
        if (value && *value) return LanguageFromLocale(value);
    }
    return "English";
}

std::string Platform::Version() { return RR_VERSION; }

bool Platform::IsOpenableURL(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    const size_t hostStart = url.find("://") + 3;
    return scheme && clean && url.size() > hostStart;
}

bool Platform::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        log::Error("Refusing to open '" + url + "': only http and https addresses are opened");
        return false;
    }
    if (Opener()) return Opener()(url);
    Engine* engine = Engine::Current();
    if (engine && engine->config().headless) {
        log::Info("Headless: would open " + url);
        return true;
    }
    return LaunchBrowser(url);
}

void Platform::SetURLOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

void Platform::Quit() {
    if (Engine* engine = Engine::Current()) engine->Quit();
}

}  // namespace engine
