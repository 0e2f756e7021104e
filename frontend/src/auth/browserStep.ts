// SPDX-License-Identifier: MIT
// A sign-in step that runs in the system browser and comes back as a deep link carrying its state.

/** How long a browser step may take, from opening the browser to its deep link. */
export const BROWSER_STEP_LIMIT_MS = 300_000;

const STATE_BYTES = 32;

/** 32 bytes of the cryptographic random source as 64 lower-case hexadecimal digits. */
export function randomState(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(STATE_BYTES));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/**
 * One pending browser step: a fresh state, the wall-clock time it began, and a promise that its deep link,
 * a newer step, the provider going away or the time limit settles. Settling twice does nothing.
 */
export class PendingBrowserStep<T> {
  readonly state = randomState();
  readonly startedAt = Date.now();
  readonly done: Promise<T>;
  private settleWith!: { resolve: (value: T) => void; reject: (error: Error) => void };
  private readonly timer: ReturnType<typeof setTimeout>;
  private settled = false;

  /** `onSettled` runs once, as the step settles, so its owner can forget it. */
  constructor(
    timeoutMessage: string,
    private readonly onSettled: (step: PendingBrowserStep<T>) => void,
  ) {
    this.done = new Promise<T>((resolve, reject) => {
      this.settleWith = { resolve, reject };
    });
    // Whoever waits on the step handles its failure; an abandoned step must not raise an unhandled rejection.
    this.done.catch(() => undefined);
    this.timer = setTimeout(() => this.reject(new Error(timeoutMessage)), BROWSER_STEP_LIMIT_MS);
  }

  /** More than the limit has passed on the wall clock, which also counts time the machine was suspended. */
  expired(): boolean {
    return Date.now() - this.startedAt > BROWSER_STEP_LIMIT_MS;
  }

  resolve(value: T): void {
    if (this.finish()) this.settleWith.resolve(value);
  }

  reject(error: Error): void {
    if (this.finish()) this.settleWith.reject(error);
  }

  private finish(): boolean {
    if (this.settled) return false;
    this.settled = true;
    clearTimeout(this.timer);
    this.onSettled(this);
    return true;
  }
}
