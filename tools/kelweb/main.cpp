#include <iostream>

int main() {
    std::cerr << "usage: kelweb sites | show <site> [<folder>] | render [<site>] | apply\n";
    return 2;
}
