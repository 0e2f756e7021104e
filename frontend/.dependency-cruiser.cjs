// SPDX-License-Identifier: MIT
// The interface's floors (frontend/README.md): each folder of src/ imports only its own floor and those below
// it, the demo plugs in from the side, and no import runs in a circle. Type imports count as imports.

const GROUND = "^src/(bridge|api|i18n|events|records|text|scripted|styles)/";
const STATE = "^src/(stores|auth)/";
const FEATURES =
  "^src/(editor|chat|devEdit|checking|versions|backups|cloud|planning|querying|publishing|settings|tour|updates|workspace)/";
const SHELL = "^src/(shell/|main\\.tsx$)";
const DEMO = "^src/demo/";
const ALONE = "^src/vite-env\\.d\\.ts$";

const anyOf = (...floors) => floors.join("|");

/** A rule that `floor` imports from no folder of src/ but those of `allowed`. */
function staysOn(name, floor, allowed, comment) {
  return {
    name,
    comment,
    severity: "error",
    from: { path: floor },
    to: { path: "^src/", pathNot: anyOf(...allowed) },
  };
}

module.exports = {
  forbidden: [
    staysOn("ground-imports-ground", GROUND, [GROUND], "The ground knows no store, screen, shell or demo."),
    staysOn("state-imports-down", STATE, [GROUND, STATE], "A store or the session imports no screen."),
    staysOn(
      "features-import-down",
      FEATURES,
      [GROUND, STATE, FEATURES],
      "A screen imports no shell or demo.",
    ),
    staysOn(
      "demo-plugs-in-from-the-side",
      DEMO,
      [GROUND, STATE, FEATURES, DEMO],
      "The demo imports no shell.",
    ),
    {
      name: "only-the-shell-plugs-in-the-demo",
      comment: "The demo registers into the ground's hooks; only the shell and the entry import it.",
      severity: "error",
      from: { path: "^src/", pathNot: anyOf(DEMO, SHELL) },
      to: { path: DEMO },
    },
    {
      name: "every-folder-on-a-floor",
      comment: "A new folder of src/ is placed on a floor here and in frontend/README.md.",
      severity: "error",
      from: { path: "^src/", pathNot: anyOf(GROUND, STATE, FEATURES, SHELL, DEMO, ALONE) },
      to: {},
    },
    {
      name: "no-circle",
      severity: "error",
      from: {},
      to: { circular: true },
    },
  ],
  options: {
    exclude: { path: "\\.(test|bench)\\.tsx?$" },
    doNotFollow: { path: "node_modules" },
    tsConfig: { fileName: "tsconfig.app.json" },
    tsPreCompilationDeps: true,
  },
};
