// SPDX-License-Identifier: MIT
// The planning store keeps the text of a failed action in its `error`; the views only log the failure.

export function logFailure(action: Promise<unknown>, what = "Planning action failed:"): void {
  action.catch((error: unknown) => console.error(what, error));
}
