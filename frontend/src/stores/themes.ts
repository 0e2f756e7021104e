// SPDX-License-Identifier: MIT
// The fifteen colour themes as the picker shows them; their colours live in the style sheet.

export interface ThemeDefinition {
  id: string;
  name: string;
  description: string;
  category: "light" | "dark";
  /** Colours of the picker's miniature only. */
  previewColors: {
    background: string;
    foreground: string;
    primary: string;
    secondary: string;
    accent: string;
  };
  hasTexture: boolean;
}

function theme(
  id: string,
  name: string,
  description: string,
  category: "light" | "dark",
  [background, foreground, primary, secondary, accent]: [string, string, string, string, string],
  hasTexture = false,
): ThemeDefinition {
  return {
    id,
    name,
    description,
    category,
    previewColors: { background, foreground, primary, secondary, accent },
    hasTexture,
  };
}

export const Themes: readonly ThemeDefinition[] = [
  theme("default", "Default", "Clean and modern with blue-purple accents", "light", [
    "#ffffff",
    "#0f172a",
    "#3b82f6",
    "#f1f5f9",
    "#8b5cf6",
  ]),
  theme(
    "parchment",
    "Parchment",
    "Warm sepia tones for literary souls",
    "light",
    ["#faf6f1", "#3d2914", "#b5651d", "#f0e6d8", "#8b4513"],
    true,
  ),
  theme("nordic", "Nordic Frost", "Cool minimalist Scandinavian aesthetic", "light", [
    "#f8fafc",
    "#1e293b",
    "#0ea5e9",
    "#e2e8f0",
    "#06b6d4",
  ]),
  theme("rose", "Rose Garden", "Soft blush tones and dusty rose elegance", "light", [
    "#fdf2f4",
    "#4a2c2a",
    "#e11d48",
    "#fce7f3",
    "#db2777",
  ]),
  theme("sakura", "Sakura", "Cherry blossom pink, soft and dreamy", "light", [
    "#fff5f7",
    "#831843",
    "#f472b6",
    "#fce7f3",
    "#ec4899",
  ]),
  theme("lavender", "Lavender Dreams", "Whimsical purple pastels for dreamers", "light", [
    "#faf5ff",
    "#581c87",
    "#a855f7",
    "#f3e8ff",
    "#c084fc",
  ]),
  theme("typewriter", "Typewriter", "High contrast black and white minimalism", "light", [
    "#fafafa",
    "#171717",
    "#171717",
    "#e5e5e5",
    "#404040",
  ]),
  theme(
    "newsprint",
    "Newsprint",
    "Classic newspaper ink on aged paper",
    "light",
    ["#f5f5f0", "#1a1a1a", "#374151", "#e8e8e0", "#4b5563"],
    true,
  ),
  theme("amber", "Amber Glow", "Warm amber tones, easy on the eyes", "light", [
    "#fffbeb",
    "#78350f",
    "#d97706",
    "#fef3c7",
    "#f59e0b",
  ]),
  theme("midnight", "Midnight Writer", "Deep navy with soft gold accents", "dark", [
    "#0f172a",
    "#f1f5f9",
    "#fbbf24",
    "#1e293b",
    "#f59e0b",
  ]),
  theme("forest", "Forest Haven", "Earthy greens and warm wood tones", "dark", [
    "#14241c",
    "#d4e7dc",
    "#22c55e",
    "#1e3a2f",
    "#4ade80",
  ]),
  theme("terminal", "Terminal", "Classic green-on-black hacker aesthetic", "dark", [
    "#0a0a0a",
    "#22c55e",
    "#22c55e",
    "#171717",
    "#4ade80",
  ]),
  theme("sunset", "Sunset", "Warm oranges and coral pinks", "dark", [
    "#1c1411",
    "#fef2e8",
    "#f97316",
    "#2d1f1a",
    "#fb923c",
  ]),
  theme("obsidian", "Obsidian", "Dark slate with amber highlights", "dark", [
    "#1e1e1e",
    "#e5e5e5",
    "#f59e0b",
    "#2d2d2d",
    "#fbbf24",
  ]),
  theme("neon-tokyo", "Neon Tokyo", "Cyberpunk anime vibes with neon accents", "dark", [
    "#0d0d1a",
    "#e0e0ff",
    "#ff00ff",
    "#1a1a2e",
    "#00ffff",
  ]),
];
