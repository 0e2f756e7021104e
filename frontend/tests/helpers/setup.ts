// SPDX-License-Identifier: MIT
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

import { installDemo } from "@/demo/install";

// Screens wait for real requests to the test services; on a loaded machine those take more than the
// 1 s that findBy and waitFor give by default.
configure({ asyncUtilTimeout: 5000 });

// As at start-up, the screens take their scripted answers from the demo.
installDemo();

afterEach(() => {
  cleanup();
});
