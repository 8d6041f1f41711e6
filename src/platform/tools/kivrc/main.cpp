// kivrc: compiles resource sources (.krc) and the pictures they name into a C++ source.
//
//   kivrc [--application] --output <file.cpp> [--depfile <file.d>] <source.krc>...
//
// Without --application the output is a shared resource module's table; with it, the table that
// the executable compiles in as its own. Several sources make one table (a build can generate
// one of them, such as the version information); a resource may be defined in one of them only.
// Faults are reported as "<source>:<line>: error: ..." and leave no output behind.

#include "KrcError.h"
#include "KrcParser.h"
#include "SourceWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::cerr << "usage: kivrc [--application] --output <file.cpp> [--depfile <file.d>] <source.krc>...\n";
    return 2;
}

std::string makeEscaped(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') {
            out += '\\';
        } else if (c == '$') {
            out += '$';
        }
        out += c;
    }
    return out;
}

// Writes `text` to `path` through a temporary file, so that a failed run leaves no half output.
bool writeFile(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> inputs;
    std::string output, depfile;
    auto kind = SourceWriter::Kind::SharedModule;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--application") {
            kind = SourceWriter::Kind::ApplicationTable;
        } else if ((arg == "--output" || arg == "-o") && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--depfile" && i + 1 < argc) {
            depfile = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            inputs.push_back(arg);
        } else {
            return usage();
        }
    }
    if (inputs.empty() || output.empty()) {
        return usage();
    }

    ResourceSet set;
    std::vector<std::string> definedIn; // the source of each resource of `set`
    std::string displayNames;
    for (const std::string& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        if (!in) {
            std::cerr << input << ": error: cannot read the resource source\n";
            std::remove(output.c_str());
            return 1;
        }
        std::stringstream source;
        source << in.rdbuf();
        const std::size_t slash = input.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : input.substr(0, slash);
        displayNames += (displayNames.empty() ? "" : ", ") +
                        (slash == std::string::npos ? input : input.substr(slash + 1));

        ResourceSet part;
        try {
            part = KrcParser::parse(source.str(), folder);
        } catch (const KrcError& error) {
            std::cerr << input << ":" << error.line() << ": error: " << error.what() << "\n";
            std::remove(output.c_str());
            return 1;
        }
        for (auto& resource : part.resources) {
            for (std::size_t i = 0; i < set.resources.size(); ++i) {
                const auto& other = set.resources[i];
                if (other.type == resource.type && other.id == resource.id && other.name == resource.name) {
                    std::cerr << input << ":" << resource.line << ": error: resource "
                              << (resource.name.empty() ? std::to_string(resource.id) : resource.name)
                              << " is defined twice (first in " << definedIn[i] << ":" << other.line << ")\n";
                    std::remove(output.c_str());
                    return 1;
                }
            }
            set.resources.push_back(std::move(resource));
            definedIn.push_back(input);
        }
        set.inputFiles.insert(set.inputFiles.end(), part.inputFiles.begin(), part.inputFiles.end());
    }

    if (!writeFile(output, SourceWriter::write(set, kind, displayNames))) {
        std::cerr << output << ": error: cannot write the output\n";
        return 1;
    }
    if (!depfile.empty()) {
        std::string rule = makeEscaped(output) + ":";
        for (const auto& input : inputs) {
            rule += " " + makeEscaped(input);
        }
        for (const auto& file : set.inputFiles) {
            rule += " \\\n  " + makeEscaped(file);
        }
        if (!writeFile(depfile, rule + "\n")) {
            std::cerr << depfile << ": error: cannot write the dependency file\n";
            return 1;
        }
    }
    return 0;
}
