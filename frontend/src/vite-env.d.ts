// SPDX-License-Identifier: MIT
/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The build stamp: UTC build time to the minute, "+", and the short revision id. */
  readonly VITE_BUILD_STAMP: string;
  /** The application's version, read from the native build's CMakeLists.txt. */
  readonly VITE_APP_VERSION: string;
  /** Base URL of the maker's service; the built-in address when empty. */
  readonly VITE_SERVICE_URL?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
