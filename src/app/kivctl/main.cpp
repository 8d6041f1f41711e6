// kivctl show | exit: posts WM_NFY_SHOW or WM_NFY_EXIT to the main window of the Kiv that runs for
// this user. Exit codes: 0 done, 1 no Kiv runs, 2 usage, 3 the running Kiv did not take it.

#include "adapter/NotifyMessages.h"
#include "platform/ControlEndpoint.h"

#include <cstdio>
#include <cstring>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kivctl show | exit\n"
                         "  show  shows the window of the running Kiv\n"
                         "  exit  ends the running Kiv\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return usage();
    UINT message = 0;
    if (std::strcmp(argv[1], "show") == 0)
        message = WM_NFY_SHOW;
    else if (std::strcmp(argv[1], "exit") == 0)
        message = WM_NFY_EXIT;
    else
        return usage();

    switch (PostToControlEndpoint(message)) {
    case ERROR_SUCCESS:
        return 0;
    case ERROR_FILE_NOT_FOUND:
        std::fprintf(stderr, "kivctl: Kiv is not running.\n");
        return 1;
    case ERROR_INVALID_WINDOW_HANDLE:
        std::fprintf(stderr, "kivctl: Kiv is ending and has no window any more.\n");
        return 1;
    case ERROR_NOT_SUPPORTED:
        std::fprintf(stderr, "kivctl: the running Kiv does not take \"%s\".\n", argv[1]);
        return 3;
    case ERROR_ACCESS_DENIED:
        std::fprintf(stderr, "kivctl: the running Kiv belongs to another user.\n");
        return 3;
    case ERROR_TIMEOUT:
        std::fprintf(stderr, "kivctl: the running Kiv does not answer.\n");
        return 3;
    default:
        std::fprintf(stderr, "kivctl: cannot reach Kiv at %s.\n", ControlEndpointPath().c_str());
        return 3;
    }
}
