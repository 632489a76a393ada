// Saves or loads one configuration file in a process of its own, for the tests that need another
// user or a file size limit; the test process itself runs Qt's threads and must not fork.
//
//   file_io_child save|load PATH [--as-nobody] [--size-limit BYTES] < bytes-to-save
//
// Exit status: 0 done, 1 EFileError (its message on standard output), 2 another failure,
// 3 could not become nobody, 4 could not set the limit.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/errors.h"
#include "storage/config_file_io.h"

int main(int argc, char* argv[])
{
    if (argc < 3) return 2;
    const std::string action = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--as-nobody" && ::geteuid() == 0) {
            const uid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0)
                return 3;
        } else if (option == "--size-limit" && i + 1 < argc) {
            // A write past the limit then fails with EFBIG, as on a full medium.
            const auto bytes = static_cast<rlim_t>(std::strtoull(argv[++i], nullptr, 10));
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{bytes, bytes};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
        }
    }
    try {
        if (action == "save")
            saveConfigFileBytes(path, std::string(std::istreambuf_iterator<char>(std::cin), {}));
        else
            (void)loadConfigFileBytes(path);
    } catch (const EFileError& error) {
        std::cout << error.what() << std::flush;
        return 1;
    } catch (...) {
        return 2;
    }
    return 0;
}
