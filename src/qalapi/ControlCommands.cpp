/*
 * Runs the text commands that show or change the simulated adapter. execute passes the words to
 * run, which picks a branch by the first word and either acts on the library itself or hands the
 * words to addAccessPoint, moveAccessPoint or fail. The helpers in the unnamed namespace turn
 * single words into values and throw Refusal when a word does not fit; execute turns that and
 * other standard exceptions into false plus a text. Words are checked before the library is
 * changed, so a mistyped argument leaves the adapter as it was. The commands keep no state between
 * calls apart from the reference to the library.
 */
#include "ControlCommands.h"

#include "ApiError.h"
#include "Json.h"
#include "Library.h"
#include "ScenarioLoader.h"
#include "StatusNames.h"

#include <charconv>
#include <malloc.h>
#include <set>
#include <stdexcept>

namespace qalsim {

namespace {

// A command that cannot run; its text is shown as it is.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The bounds are inclusive and count the command word itself, so "radio-switch on" has two words
// and is checked with 2, 2. Callers run this before they index into words, which makes words[1]
// and the like valid afterwards.
void expectWords(const std::vector<std::string>& words, size_t low, size_t high, const char* usage)
{
    if (words.size() < low || words.size() > high)
        throw Refusal(std::string("usage: qalsim ") + usage);
}

// The parse of a scenario file takes up to some ten times the file's size in small pieces, on
// the control thread's own heap; the allocator keeps freed pieces for later unless told
// otherwise. A long-running program hands them back once the load is over, refused or not.
struct ReturnFreedMemory
{
    ReturnFreedMemory() = default;
    ReturnFreedMemory(const ReturnFreedMemory&) = delete;
    ReturnFreedMemory& operator=(const ReturnFreedMemory&) = delete;
    // An argument of 0 asks the allocator to keep no spare room at the top of the heap. Doing it
    // in a destructor covers both the normal return and a load that throws.
    ~ReturnFreedMemory() { malloc_trim(0); }
};

// Only the exact lower-case words count; "ON" or "1" is refused with the usage text rather than
// read as off.
bool onOff(const std::string& word, const char* usage)
{
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    throw Refusal(std::string("usage: qalsim ") + usage);
}

MacAddress bssidArgument(const std::string& word)
{
    // The parser's own message does not have to name the word, so the word is put in front of it.
    // Other exception types pass through to execute.
    try {
        return MacAddress::parse(word);
    } catch (const std::invalid_argument& e) {
        throw Refusal("\"" + word + "\": " + e.what());
    }
}

// The whole word must be a decimal integer: "-5" gives -5, while "", "+5", " 5" and "5x" are
// refused, and so is a number too large for 64 bits. Range checks are left to the caller, which
// knows the limits of its own value.
int64_t number(const std::string& word, const std::string& what)
{
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
    // Both tests are needed: for "5x" the conversion succeeds with 5 and only the end position
    // shows that a character was left over.
    if (ec != std::errc() || end != word.data() + word.size())
        throw Refusal(what + " must be a whole number, not \"" + word + "\"");
    return n;
}

// The value of a KEY=VALUE word: JSON where it reads as JSON (numbers, true, false, lists),
// else the text itself. Names, addresses and keys are always texts.
json::Value valueOf(const std::string& key, const std::string& text)
{
    static const std::set<std::string> texts = {"bssid",  "ssid", "ssidHex", "country", "security",
                                                "wepKey", "mode", "phy",     "comment"};
    // Without this exception a network called 123 or true would become a number or a boolean:
    // "ssid=123" stays the text 123, while "channel=6" becomes the number 6. For other keys a
    // value that does not parse as JSON falls through to plain text.
    if (!texts.count(key)) {
        try {
            return json::Document::parse(text).root();
        } catch (const json::ParseError&) {
        }
    }
    return text;
}

// The access point that "ap add" describes: one JSON object, or KEY=VALUE words.
json::Document describedAccessPoint(const std::vector<std::string>& words)
{
    // JSON is taken only as one single word, so on a command line it has to be quoted as a whole.
    // If blanks split it into several words, they are read as KEY=VALUE instead.
    if (words.size() == 3 && !words[2].empty() && words[2][0] == '{') {
        try {
            return json::Document::parse(words[2]);
        } catch (const json::ParseError& e) {
            throw Refusal(std::string("ap add: ") + e.what());
        }
    }
    json::Value members = json::Value::object();
    for (size_t i = 2; i < words.size(); ++i) {
        const size_t equals = words[i].find('=');
        // The first equals sign separates, so "ssid=a=b" gives the key ssid and the value a=b. An
        // empty key, as in "=x", is refused, but an empty value is passed on.
        if (equals == std::string::npos || equals == 0)
            throw Refusal("ap add: \"" + words[i] + "\" is not KEY=VALUE");
        const std::string key = words[i].substr(0, equals);
        // Checked before the assignment, because members[key] would silently replace the earlier
        // value.
        if (members.contains(key))
            throw Refusal("ap add: \"" + key + "\" is given twice");
        members[key] = valueOf(key, words[i].substr(equals + 1));
    }
    return json::Document::built(std::move(members));
}

} // namespace

// Quotes may open in the middle of a word and are dropped: ap add ssid="My Cafe" gives the three
// words ap, add and ssid=My Cafe. Inside one kind of quote the other kind is an ordinary
// character, which lets single quotes wrap a JSON object. There is no escape character. An
// unclosed quote throws std::invalid_argument to the caller, since execute is not involved here.
std::vector<std::string> ControlCommands::split(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that a pair of quotes with nothing between them still yields
    // an empty word.
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            // A run of several blanks adds no empty words, because inWord is already false after
            // the first one.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quote)
        throw std::invalid_argument("a quote is not closed");
    // The last word has no blank after it to end it, so it is added here.
    if (inWord)
        words.push_back(word);
    return words;
}

std::string ControlCommands::help()
{
    return "qalsim drives the simulated adapter of a running program.\n"
           "  show                                 the adapter, its connection, access points, profiles and\n"
           "                                       state file\n"
           "  plug | unplug                        the adapter arrives or goes away\n"
           "  hold | unhold                        the operating system holds the adapter, and lets it go\n"
           "  radio-switch on|off                  the hardware radio switch\n"
           "  wzc take|release                     the system's wireless service takes or releases the "
           "adapter\n"
           "  ap add KEY=VALUE...                  a new access point, e.g. ap add bssid=02:00:00:00:00:01\n"
           "                                       ssid=Cafe channel=6 signal=70 security=wpa2\n"
           "  ap remove BSSID                      an access point goes away\n"
           "  ap move BSSID [signal=N] [channel=N] an access point's signal or channel changes\n"
           "  fail FUNCTION STATUS [COUNT|always]  the next COUNT calls (default 1) of a library function\n"
           "                                       answer STATUS (a number or a name such as NO_ADAPTER)\n"
           "  clear-failures                       forget every scripted failure\n"
           "  load FILE                            replace the scenario\n"
           "  help                                 this text\n";
}

std::pair<bool, std::string> ControlCommands::execute(const std::vector<std::string>& words)
{
    // The handlers are tried in order, so std::exception has to stay last: Refusal derives from it
    // and the more specific handlers would never be reached. Each failure text gets its line break
    // here, which is why the messages thrown elsewhere carry none.
    try {
        return {true, run(words)};
    } catch (const Refusal& e) {
        return {false, std::string(e.what()) + "\n"};
    } catch (const ScenarioError& e) {
        return {false, std::string(e.what()) + "\n"};
    } catch (const ApiError& e) {
        return {false, "the adapter answers " + std::string(StatusNames::name(e.status())) + "\n"};
    } catch (const std::exception& e) {
        return {false, std::string(e.what()) + "\n"};
    }
}

std::string ControlCommands::run(const std::vector<std::string>& words)
{
    // Must come before words[0] is read, which an empty list does not have.
    if (words.empty())
        throw Refusal("no command given; \"qalsim help\" lists them");
    const std::string& command = words[0];
    if (command == "help")
        return help();
    if (command == "show") {
        expectWords(words, 1, 1, "show");
        // The control socket exists only in a program on the simulated adapter.
        std::string text = "backend: sim (the simulated adapter)\n";
        text += m_library.withSimulator([](Simulator& s) { return s.describe(); });
        const std::string scripted = m_library.script().describe();
        text += scripted.empty() ? "scripted answers: none\n" : "scripted answers:\n" + scripted;
        text += m_library.describeStateFile();
        return text;
    }
    if (command == "plug" || command == "unplug") {
        expectWords(words, 1, 1, "plug | unplug");
        m_library.withSimulator([&](Simulator& s) { s.setPresent(command == "plug"); });
        return command == "plug" ? "the adapter is plugged in\n" : "the adapter is pulled out\n";
    }
    if (command == "hold" || command == "unhold") {
        expectWords(words, 1, 1, "hold | unhold");
        m_library.withSimulator([&](Simulator& s) { s.setHeld(command == "hold"); });
        return command == "hold" ? "the system holds the adapter\n" : "the system lets the adapter go\n";
    }
    if (command == "radio-switch") {
        expectWords(words, 2, 2, "radio-switch on|off");
        const bool on = onOff(words[1], "radio-switch on|off");
        m_library.withSimulator([&](Simulator& s) { s.setRadioSwitch(on); });
        return std::string("the radio switch is ") + (on ? "on\n" : "off\n");
    }
    if (command == "wzc") {
        expectWords(words, 2, 2, "wzc take|release");
        // Both words are tested because the next step only compares with "take"; any other word
        // would otherwise count as a release.
        if (words[1] != "take" && words[1] != "release")
            throw Refusal("usage: qalsim wzc take|release");
        const bool take = words[1] == "take";
        m_library.withSimulator([&](Simulator& s) { s.setWzcManaging(take); });
        return take ? "the wireless service manages the adapter\n"
                    : "the wireless service released the adapter\n";
    }
    if (command == "ap") {
        if (words.size() >= 2 && words[1] == "add")
            return addAccessPoint(words);
        if (words.size() >= 2 && words[1] == "move")
            return moveAccessPoint(words);
        // A remove with a missing or surplus word does not match here and ends at the usage text
        // below.
        if (words.size() == 3 && words[1] == "remove") {
            const MacAddress bssid = bssidArgument(words[2]);
            if (!m_library.withSimulator([&](Simulator& s) { return s.removeAccessPoint(bssid); }))
                throw Refusal("there is no access point " + bssid.text());
            return "access point " + bssid.text() + " removed\n";
        }
        throw Refusal(
            "usage: qalsim ap add KEY=VALUE... | ap remove BSSID | ap move BSSID [signal=N] [channel=N]");
    }
    if (command == "fail")
        return fail(words);
    if (command == "clear-failures") {
        expectWords(words, 1, 1, "clear-failures");
        m_library.script().clear();
        return "no scripted answers are left\n";
    }
    if (command == "load") {
        expectWords(words, 2, 2, "load FILE");
        // Declared before scenario on purpose: locals are destroyed in reverse order, so the
        // parsed scenario is freed first and its memory can be handed back too. It needs a name,
        // as an unnamed temporary would be destroyed before the load began.
        const ReturnFreedMemory afterTheParse;
        // The file is read in full before the library is touched, so a scenario that fails to load
        // leaves the current one in place.
        const Scenario scenario = ScenarioLoader::loadFile(words[1]);
        m_library.loadScenario(scenario);
        return "scenario \"" + scenario.name + "\" loaded from " + words[1] + "\n";
    }
    if (command == "advance") {
        expectWords(words, 2, 2, "advance MS");
        const int64_t ms = number(words[1], "the time");
        // A negative time would wrap in the cast below: -1 would become the largest 64-bit value.
        if (ms < 0)
            throw Refusal("the time must not be negative");
        m_library.advance(static_cast<uint64_t>(ms));
        return "";
    }
    throw Refusal("unknown command \"" + command + "\"; \"qalsim help\" lists the commands");
}

std::string ControlCommands::addAccessPoint(const std::vector<std::string>& words)
{
    if (words.size() < 3)
        throw Refusal("usage: qalsim ap add KEY=VALUE... (or one JSON object)");
    // The description is turned into a complete access point first; if that throws, the simulator
    // has not been called.
    const AccessPointInfo info = ScenarioLoader::accessPoint(describedAccessPoint(words), "ap add");
    m_library.withSimulator([&](Simulator& s) { s.addAccessPoint(info); });
    return "access point " + info.bssid.text() + " added\n";
}

std::string ControlCommands::moveAccessPoint(const std::vector<std::string>& words)
{
    // The lower limit of four words means at least one change is given, since ap, move and the
    // address make three.
    if (words.size() < 4 || words.size() > 5)
        throw Refusal("usage: qalsim ap move BSSID [signal=N] [channel=N]");
    const MacAddress bssid = bssidArgument(words[2]);
    // An empty optional tells the simulator that this property was not given, which no number
    // could do as clearly: 0 is a signal that may be asked for.
    std::optional<int> signal;
    std::optional<uint8_t> channel;
    for (size_t i = 3; i < words.size(); ++i) {
        const std::string& w = words[i];
        // rfind with position 0 only looks at the start of the word, so this is a prefix test; the
        // 7 below is the length of "signal=", and 8 that of "channel=". With nothing after the
        // equals sign, number refuses the empty rest.
        if (w.rfind("signal=", 0) == 0) {
            const int64_t n = number(w.substr(7), "signal");
            if (n < -128 || n > 127)
                throw Refusal("signal must be from -128 to 127");
            signal = static_cast<int>(n);
        } else if (w.rfind("channel=", 0) == 0) {
            const int64_t n = number(w.substr(8), "channel");
            // This range also keeps the cast to uint8_t below from cutting off anything.
            if (n < 1 || n > 200)
                throw Refusal("channel must be from 1 to 200");
            channel = static_cast<uint8_t>(n);
        } else {
            throw Refusal("usage: qalsim ap move BSSID [signal=N] [channel=N]");
        }
    }
    if (!m_library.withSimulator([&](Simulator& s) { return s.moveAccessPoint(bssid, signal, channel); }))
        throw Refusal("there is no access point " + bssid.text());
    return "access point " + bssid.text() + " moved\n";
}

std::string ControlCommands::fail(const std::vector<std::string>& words)
{
    expectWords(words, 3, 4, "fail FUNCTION STATUS [COUNT|always]");
    const std::string& function = words[1];
    // CallScript::add throws for an unknown function as well; asking first gives a message that
    // names the word.
    if (!CallScript::knownFunction(function))
        throw Refusal("no library function is called \"" + function + "\"");
    const auto status = StatusNames::parse(words[2]);
    if (!status)
        throw Refusal("\"" + words[2] + "\" is not a status (give a number or a name such as NO_ADAPTER)");
    uint32_t count = 1;
    if (words.size() == 4) {
        if (words[3] == "always") {
            count = CallScript::kForever;
        } else {
            const int64_t n = number(words[3], "the count");
            // The upper bound keeps a typed count apart from the kForever marker: 4294967294 is
            // the largest accepted, and 4294967295 would mean always. It also makes the cast to 32
            // bits exact.
            if (n < 1 || n >= CallScript::kForever)
                throw Refusal("the count must be at least 1");
            count = static_cast<uint32_t>(n);
        }
    }
    // The new answers queue up behind those already scripted for this function: "fail F 2 3"
    // followed by "fail F 5" gives 2 three times, then 5 once.
    m_library.script().add(function, *status, count);
    return function + " answers " + std::string(StatusNames::name(*status)) +
           (count == CallScript::kForever ? " from now on\n"
                                          : " for the next " + std::to_string(count) + " call(s)\n");
}

} // namespace qalsim
