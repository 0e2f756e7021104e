// SPDX-License-Identifier: MIT
#include "app/startup.hpp"

int main() {
    return vorlith::run();
}
