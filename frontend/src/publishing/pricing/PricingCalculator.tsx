// SPDX-License-Identifier: MIT
// The pricing calculator: print costs and royalties recomputed on every keystroke; it stores nothing.

import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import {
  defaultPricingInputs,
  dollars,
  pricingFigures,
  SALES_TIERS,
  trimSizes,
  type Interior,
  type PricingInputs,
} from "./pricing";

const FIELD = "w-full rounded-md border bg-background px-3 py-2 text-sm";

function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="rounded-lg border bg-card p-4">
      <h3 className="mb-3 text-base font-semibold">{title}</h3>
      <div className="space-y-2">{children}</div>
    </section>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="block space-y-1">
      <span className="text-sm font-medium">{label}</span>
      {children}
    </label>
  );
}

/** One "label amount" line; `figure` names it for tests and the demo. */
function Line({ label, value, figure }: { label: string; value: string; figure: string }) {
  return (
    <p className="flex justify-between gap-2 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className="font-semibold" data-figure={figure}>
        {value}
      </span>
    </p>
  );
}

function PriceField(props: { value: string; demoId?: string; onChange: (value: string) => void }) {
  const { t } = useTranslation();
  return (
    <Field label={t("pricingCalc.listPrice")}>
      <input
        type="number"
        step="0.01"
        min="0"
        className={FIELD}
        value={props.value}
        data-demo-id={props.demoId}
        onChange={(event) => props.onChange(event.target.value)}
      />
    </Field>
  );
}

export function PricingCalculator() {
  const { t } = useTranslation();
  const [inputs, setInputs] = useState<PricingInputs>(defaultPricingInputs);
  const figures = pricingFigures(inputs);
  const set = (key: keyof PricingInputs) => (value: string) =>
    setInputs((form) => ({ ...form, [key]: value }));
  const rate = figures.ebook.rate === null ? "—" : `${Math.round(figures.ebook.rate * 100)}%`;
  const platforms = [
    { text: "pricingCalc.kdpEbook", value: figures.ebook.royalty, figure: "kdp-ebook" },
    { text: "pricingCalc.kdpPrint", value: figures.paperback.royalty, figure: "kdp-print" },
    { text: "pricingCalc.kobo", value: figures.ebook.platformRoyalty, figure: "kobo" },
    { text: "pricingCalc.apple", value: figures.ebook.platformRoyalty, figure: "apple" },
    { text: "pricingCalc.google", value: figures.ebook.platformRoyalty, figure: "google" },
  ];

  return (
    <div className="h-full overflow-y-auto" data-testid="pricing-calculator">
      <div className="mx-auto max-w-5xl space-y-4 p-6">
        <header>
          <h2 className="text-2xl font-bold">{t("pricingCalc.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("pricingCalc.subtitle")}</p>
        </header>

        <Card title={t("pricingCalc.bookSpecs")}>
          <div className="grid grid-cols-3 gap-3">
            <Field label={t("pricingCalc.pageCount")}>
              <input
                type="number"
                min="0"
                className={FIELD}
                value={inputs.pageCount}
                data-demo-id="pricing-page-count"
                onChange={(event) => set("pageCount")(event.target.value)}
              />
            </Field>
            <Field label={t("pricingCalc.trimSize")}>
              <select
                className={FIELD}
                value={inputs.trimSize}
                data-demo-id="pricing-trim-size"
                onChange={(event) => set("trimSize")(event.target.value)}
              >
                {trimSizes.map((size) => (
                  <option key={size.value} value={size.value}>
                    {size.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label={t("pricingCalc.interior")}>
              <select
                className={FIELD}
                value={inputs.interior}
                onChange={(event) =>
                  setInputs((form) => ({ ...form, interior: event.target.value as Interior }))
                }
              >
                <option value="bw">{t("pricingCalc.blackWhite")}</option>
                <option value="color">{t("pricingCalc.color")}</option>
              </select>
            </Field>
          </div>
        </Card>

        <div className="grid grid-cols-3 gap-4">
          <Card title={t("pricingCalc.paperback")}>
            <PriceField
              value={inputs.paperbackPrice}
              demoId="pricing-paperback-price"
              onChange={set("paperbackPrice")}
            />
            <Line
              label={t("pricingCalc.printCost")}
              value={dollars(figures.paperback.printCost)}
              figure="paperback-cost"
            />
            <Line
              label={t("pricingCalc.yourRoyalty")}
              value={dollars(figures.paperback.royalty)}
              figure="paperback-royalty"
            />
            <Line
              label={t("pricingCalc.expanded")}
              value={dollars(figures.paperback.expanded)}
              figure="paperback-expanded"
            />
            <Line
              label={t("pricingCalc.minimumPrice")}
              value={dollars(figures.paperback.minimumPrice)}
              figure="paperback-minimum"
            />
          </Card>
          <Card title={t("isbnManager.formats.hardcover")}>
            <PriceField value={inputs.hardcoverPrice} onChange={set("hardcoverPrice")} />
            <Line
              label={t("pricingCalc.printCost")}
              value={dollars(figures.hardcover.printCost)}
              figure="hardcover-cost"
            />
            <Line
              label={t("pricingCalc.yourRoyalty")}
              value={dollars(figures.hardcover.royalty)}
              figure="hardcover-royalty"
            />
            <Line
              label={t("pricingCalc.minimumPrice")}
              value={dollars(figures.hardcover.minimumPrice)}
              figure="hardcover-minimum"
            />
          </Card>
          <Card title={t("isbnManager.formats.ebook")}>
            <PriceField value={inputs.ebookPrice} demoId="pricing-ebook-price" onChange={set("ebookPrice")} />
            <Line label={t("pricingCalc.royaltyRate")} value={rate} figure="ebook-rate" />
            <Line
              label={t("pricingCalc.yourRoyalty")}
              value={dollars(figures.ebook.royalty)}
              figure="ebook-royalty"
            />
            <p className="text-xs text-muted-foreground">{t("pricingCalc.ebookHint")}</p>
          </Card>
        </div>

        <Card title={t("pricingCalc.potentialEarnings")}>
          <ul className="grid grid-cols-4 gap-3">
            {SALES_TIERS.map((tier, index) => (
              <li key={tier.sales} className="rounded-md bg-muted p-3 text-center">
                <p className="text-xs text-muted-foreground">
                  {tier.sales} {t("pricingCalc.salesPerMonth")}
                </p>
                <p className="text-lg font-bold" data-figure={`earnings-${tier.sales}`}>
                  {dollars(figures.earnings[index] ?? null)}
                </p>
              </li>
            ))}
          </ul>
          <p className="text-xs text-muted-foreground">{t("pricingCalc.splitNote")}</p>
        </Card>

        <Card title={t("pricingCalc.platformComparison")}>
          {platforms.map((platform) => (
            <Line
              key={platform.figure}
              label={t(platform.text)}
              value={`${dollars(platform.value)} ${t("pricingCalc.perSale")}`}
              figure={`platform-${platform.figure}`}
            />
          ))}
        </Card>
      </div>
    </div>
  );
}
