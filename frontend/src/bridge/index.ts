// SPDX-License-Identifier: MIT
// The interface's only way to the native side: typed command calls, events and plugin wrappers.

import { orderArguments, type CommandArgs, type CommandName } from "./commands";
import { installEventDispatcher } from "./events";
import { send } from "./transport";

export { commandKeys, type CommandArgs, type CommandName } from "./commands";
export { emit, listen, type BridgeEvent, type UnlistenFn } from "./events";
export { hasBridge } from "./transport";
export * from "./plugins";

installEventDispatcher();

/**
 * Calls a native command with its keys in the declared order (undefined values left out); resolves with the
 * command's JSON value, rejects with an Error whose message is the native error text.
 */
export function invoke<N extends CommandName>(name: N, args: CommandArgs<N> = {}): Promise<unknown> {
  return send(name, orderArguments(name, args));
}
