// SPDX-License-Identifier: MIT
// Which elements are near the writer's view: inside the visible part of the scrolling box that holds them,
// or within one box height above or below it. Where the page cannot tell, every element counts as near.

/** The nearest ancestor of `element` that scrolls its content, or null for the window. */
function scrollingBox(element: Element | null): Element | null {
  for (let node = element?.parentElement ?? null; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll") return node;
  }
  return null;
}

export class NearView {
  readonly #observer: IntersectionObserver | null;
  readonly #near = new Set<Element>();
  #watched = new Set<Element>();

  /** Watches elements inside `content`; `onChange` hears when some came near or went away. */
  constructor(content: Element | null, onChange: () => void) {
    this.#observer =
      typeof IntersectionObserver === "undefined"
        ? null
        : new IntersectionObserver(
            (entries) => {
              for (const entry of entries) {
                if (entry.isIntersecting) this.#near.add(entry.target);
                else this.#near.delete(entry.target);
              }
              onChange();
            },
            { root: scrollingBox(content), rootMargin: "100% 0px" },
          );
  }

  has(element: Element): boolean {
    return this.#observer === null || this.#near.has(element);
  }

  /** Watches exactly `elements` from now on. */
  watch(elements: Set<Element>): void {
    if (!this.#observer) return;
    for (const element of this.#watched) {
      if (elements.has(element)) continue;
      this.#observer.unobserve(element);
      this.#near.delete(element);
    }
    for (const element of elements) if (!this.#watched.has(element)) this.#observer.observe(element);
    this.#watched = elements;
  }

  dispose(): void {
    this.#observer?.disconnect();
    this.#near.clear();
    this.#watched.clear();
  }
}
