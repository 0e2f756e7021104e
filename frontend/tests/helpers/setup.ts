// SPDX-License-Identifier: MIT
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

import { installDemo } from "@/demo/install";

// Screens wait for real requests to the test services and for their lazily loaded chunks; on a loaded
// machine those take more than the 1 s that findBy and waitFor give by default, at times more than 5 s.
// Waits end as soon as their condition holds; this is only the bound, kept under the tests' 20 s.
configure({ asyncUtilTimeout: 15_000 });

// As at start-up, the screens take their scripted answers from the demo.
installDemo();

afterEach(() => {
  cleanup();
});
