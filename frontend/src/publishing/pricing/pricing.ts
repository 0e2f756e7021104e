// SPDX-License-Identifier: MIT
// Print costs and royalties of a paperback, a hardcover and an e-book, worked out from the form's texts.

export type Interior = "bw" | "color";

/** The form as typed; every field is held as text. */
export interface PricingInputs {
  pageCount: string;
  interior: Interior;
  trimSize: string;
  paperbackPrice: string;
  hardcoverPrice: string;
  ebookPrice: string;
}

export const defaultPricingInputs: PricingInputs = {
  pageCount: "300",
  interior: "bw",
  trimSize: "6x9",
  paperbackPrice: "12.99",
  hardcoverPrice: "24.99",
  ebookPrice: "4.99",
};

/** The trim sizes offered; held by the form but used by no formula. */
export const trimSizes = [
  { value: "5x8", label: '5" × 8"' },
  { value: "6x9", label: '6" × 9"' },
  { value: "7x10", label: '7" × 10"' },
  { value: "8.5x11", label: '8.5" × 11"' },
] as const;

const PER_PAGE = { bw: 0.012, color: 0.06 } as const;
const PAPERBACK_FIXED_COST = 0.85;
const HARDCOVER_FIXED_COST = 3.65;
const PRINT_ROYALTY = 0.6;
const EXPANDED_ROYALTY = 0.4;
const EBOOK_HIGH_RATE = 0.7;
const EBOOK_LOW_RATE = 0.35;
const EBOOK_HIGH_RATE_FROM = 2.99;
const EBOOK_HIGH_RATE_UP_TO = 9.99;
const EBOOK_DELIVERY_CHARGE = 0.15;
/** Monthly sales of 10, 50, 100 and 500, half of them paperbacks and half e-books. */
export const SALES_TIERS = [
  { sales: 10, pairs: 5 },
  { sales: 50, pairs: 25 },
  { sales: 100, pairs: 50 },
  { sales: 500, pairs: 250 },
] as const;

/** An amount as the calculator shows it: a dollar sign and two decimals (so -3.52 reads "$-3.52"). */
export function dollars(amount: number | null): string {
  return amount === null ? "—" : `$${amount.toFixed(2)}`;
}

/** A page count as typed: a whole number, anything unreadable 0. */
export function pagesOf(text: string): number {
  const pages = Number.parseInt(text, 10);
  return Number.isNaN(pages) ? 0 : pages;
}

/** A list price as typed, or null when it is not a number. */
export function priceOf(text: string): number | null {
  const price = Number.parseFloat(text);
  return Number.isFinite(price) ? price : null;
}

export function ebookRate(price: number): number {
  return price >= EBOOK_HIGH_RATE_FROM && price <= EBOOK_HIGH_RATE_UP_TO ? EBOOK_HIGH_RATE : EBOOK_LOW_RATE;
}

export function ebookRoyalty(price: number): number {
  const charge = price >= EBOOK_HIGH_RATE_FROM ? EBOOK_DELIVERY_CHARGE : 0;
  return Math.max(0, price * ebookRate(price) - charge);
}

/** What one print format costs and earns; the royalty is not clamped, it goes negative below cost. */
export interface PrintFigures {
  printCost: number;
  royalty: number | null;
  minimumPrice: number;
}

function printFigures(fixedCost: number, pages: number, perPage: number, price: number | null): PrintFigures {
  const printCost = fixedCost + pages * perPage;
  return {
    printCost,
    royalty: price === null ? null : (price - printCost) * PRINT_ROYALTY,
    minimumPrice: printCost / PRINT_ROYALTY + 0.01,
  };
}

export interface PricingFigures {
  paperback: PrintFigures & { expanded: number | null };
  hardcover: PrintFigures;
  ebook: { rate: number | null; royalty: number | null; platformRoyalty: number | null };
  /** Earnings per month for each of `SALES_TIERS`. */
  earnings: (number | null)[];
}

/** Every figure the calculator shows; a figure that needs a price the form cannot read is null. */
export function pricingFigures(inputs: PricingInputs): PricingFigures {
  const pages = pagesOf(inputs.pageCount);
  const perPage = PER_PAGE[inputs.interior];
  const paperbackPrice = priceOf(inputs.paperbackPrice);
  const ebookPrice = priceOf(inputs.ebookPrice);
  const paperback = printFigures(PAPERBACK_FIXED_COST, pages, perPage, paperbackPrice);
  const ebook = ebookPrice === null ? null : ebookRoyalty(ebookPrice);
  const pair = paperback.royalty === null || ebook === null ? null : paperback.royalty + ebook;
  return {
    paperback: {
      ...paperback,
      expanded: paperbackPrice === null ? null : (paperbackPrice - paperback.printCost) * EXPANDED_ROYALTY,
    },
    hardcover: printFigures(HARDCOVER_FIXED_COST, pages, perPage, priceOf(inputs.hardcoverPrice)),
    ebook: {
      rate: ebookPrice === null ? null : ebookRate(ebookPrice),
      royalty: ebook,
      platformRoyalty: ebookPrice === null ? null : ebookPrice * EBOOK_HIGH_RATE,
    },
    earnings: SALES_TIERS.map((tier) => (pair === null ? null : pair * tier.pairs)),
  };
}
