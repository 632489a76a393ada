// A fake tracker for trying the program by hand: prints the pseudo-terminal's path, then answers
// like a tracker until standard input closes (or Ctrl+D).
//   build/tests/support/tracker_emulator
#include <iostream>
#include <string>

#include "tests/support/tracker_emulator.h"

int main()
{
    TrackerEmulator tracker;
    std::cout << tracker.portPath() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "commands")
            for (const std::string& command : tracker.commands()) std::cout << command.size() << " bytes: " << command.substr(0, 6) << std::endl;
    }
    return 0;
}
