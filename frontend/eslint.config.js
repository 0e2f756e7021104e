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

const commandOwnerMessage = "Call a native command through CommandApi or the command's feature wrapper.";

/** Each native command has one owner: the command layer in src/api/, or one of these feature wrappers. */
const commandOwners = ["src/api/**/*.ts", "src/shell/closeProtocol.ts"];

const rawCommand = {
  selector: "CallExpression[callee.name='invoke']",
  message: commandOwnerMessage,
};

const rawWindowEvent = {
  selector: "NewExpression[callee.name='CustomEvent']",
  message: "Send window events through windowEvents.emit, which checks each name and detail.",
};

const deepBridgeImports = {
  patterns: [
    {
      group: ["@/bridge/*", "**/bridge/*"],
      message: "Import the bridge only through @/bridge.",
    },
  ],
};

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
          ...deepBridgeImports,
          paths: [{ name: "@/bridge", importNames: ["invoke"], message: commandOwnerMessage }],
        },
      ],
      "no-restricted-syntax": ["error", ...rawChannel, rawCommand, rawWindowEvent],
    },
  },
  {
    files: commandOwners,
    rules: {
      "no-restricted-imports": ["error", deepBridgeImports],
      "no-restricted-syntax": ["error", ...rawChannel, rawWindowEvent],
    },
  },
  {
    // Tests may also dispatch what no typed sender can, such as a malformed detail.
    files: ["src/events/windowEvents.ts", "src/**/*.test.{ts,tsx}"],
    rules: { "no-restricted-syntax": ["error", ...rawChannel, rawCommand] },
  },
  {
    files: ["src/bridge/**/*.ts", "tests/helpers/fakeBridge.ts"],
    rules: { "no-restricted-imports": "off", "no-restricted-syntax": "off" },
  },
  {
    files: ["vite.config.ts", "eslint.config.js", ".dependency-cruiser.cjs"],
    languageOptions: { globals: { ...globals.node } },
  },
);
