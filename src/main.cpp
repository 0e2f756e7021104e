// SPDX-License-Identifier: MIT
#include "lib.hpp"

int main() {
    return vorlith::run();
}
