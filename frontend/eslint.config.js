// SPDX-License-Identifier: MIT
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const rawChannel = [
  {
    selector: "MemberExpression[property.name='webkit']",
    message: "Only src/bridge/ talks to the native channel.",
  },
  {
    selector: "Identifier[name='__VORLITH_IPC__']",
    message: "Only src/bridge/ talks to the native channel.",
  },
];

export default tseslint.config(
  { ignores: ["dist", "node_modules"] },
  js.configs.recommended,
  ...tseslint.configs.strict,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/consistent-type-imports": "error",
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            {
              group: ["@/bridge/*", "**/bridge/*"],
              message: "Import the bridge only through @/bridge.",
            },
          ],
        },
      ],
      "no-restricted-syntax": ["error", ...rawChannel],
    },
  },
  {
    files: ["src/bridge/**/*.ts", "tests/helpers/fakeBridge.ts"],
    rules: { "no-restricted-imports": "off", "no-restricted-syntax": "off" },
  },
  {
    files: ["vite.config.ts", "eslint.config.js"],
    languageOptions: { globals: { ...globals.node } },
  },
);
