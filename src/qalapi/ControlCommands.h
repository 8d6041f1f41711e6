#pragma once
// The commands of qalsim, run inside the library: over the control socket for the qalsim
// command, and through qalSimExecute for tests.
//
//   show                               the adapter, its connection, access points, profiles
//   plug | unplug                      the adapter arrives or goes away
//   hold | unhold                      the operating system holds the adapter, and lets it go
//   radio-switch on|off                the hardware radio switch
//   wzc take|release                   the operating system's wireless service takes or
//                                      releases the adapter on its own
//   ap add KEY=VALUE... | ap add JSON  a new access point (the keys of a scenario's access point)
//   ap remove BSSID
//   ap move BSSID [signal=N] [channel=N]
//   fail FUNCTION STATUS [COUNT|always] the next COUNT calls (default 1) answer STATUS
//   clear-failures
//   load FILE                          replaces the scenario
//   advance MS                         moves a virtual clock on (test mode)
//   help

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qalsim {

class Library;

class ControlCommands
{
public:
    explicit ControlCommands(Library& library) : m_library(library) {}

    // Runs one command; returns whether it succeeded and the text to show (ending in a line
    // break, or empty).
    std::pair<bool, std::string> execute(const std::vector<std::string>& words);

    // Splits a command line into words at blanks; single or double quotes group words.
    static std::vector<std::string> split(std::string_view line);

    static std::string help();

private:
    std::string run(const std::vector<std::string>& words);
    std::string addAccessPoint(const std::vector<std::string>& words);
    std::string moveAccessPoint(const std::vector<std::string>& words);
    std::string fail(const std::vector<std::string>& words);

    Library& m_library;
};

} // namespace qalsim
