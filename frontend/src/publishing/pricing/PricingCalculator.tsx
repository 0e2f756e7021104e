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
  type PrintFigures,
  type PricingInputs,
} from "./pricing";
import { Card, Field, FIELD, ToolPage } from "../toolLayout";

/** One "label amount" line of a card; `figure` names the amount for tests. */
interface Amount {
  text: string;
  value: string;
  figure: string;
}

function AmountLine({ amount }: { amount: Amount }) {
  const { t } = useTranslation();
  return (
    <p className="flex justify-between gap-2 text-sm">
      <span className="text-muted-foreground">{t(amount.text)}</span>
      <span className="font-semibold" data-figure={amount.figure}>
        {amount.value}
      </span>
    </p>
  );
}

/** A print format's lines; the paperback's carry the expanded distribution before the minimum price. */
function printAmounts(name: string, figures: PrintFigures, expanded?: number | null): Amount[] {
  return [
    { text: "pricingCalc.printCost", value: dollars(figures.printCost), figure: `${name}-cost` },
    { text: "pricingCalc.yourRoyalty", value: dollars(figures.royalty), figure: `${name}-royalty` },
    ...(expanded === undefined
      ? []
      : [{ text: "pricingCalc.expanded", value: dollars(expanded), figure: `${name}-expanded` }]),
    { text: "pricingCalc.minimumPrice", value: dollars(figures.minimumPrice), figure: `${name}-minimum` },
  ];
}

interface FormatCardProps {
  title: string;
  price: string;
  demoId?: string;
  onPrice: (value: string) => void;
  amounts: Amount[];
  children?: ReactNode;
}

/** A format's card: its list price field, its amounts and any note. */
function FormatCard(props: FormatCardProps) {
  const { t } = useTranslation();
  return (
    <Card title={props.title}>
      <Field label={t("pricingCalc.listPrice")}>
        <input
          type="number"
          step="0.01"
          min="0"
          className={FIELD}
          value={props.price}
          data-demo-id={props.demoId}
          onChange={(event) => props.onPrice(event.target.value)}
        />
      </Field>
      {props.amounts.map((amount) => (
        <AmountLine key={amount.figure} amount={amount} />
      ))}
      {props.children}
    </Card>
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
    { text: "pricingCalc.kdpEbook", amount: figures.ebook.royalty, figure: "kdp-ebook" },
    { text: "pricingCalc.kdpPrint", amount: figures.paperback.royalty, figure: "kdp-print" },
    { text: "pricingCalc.kobo", amount: figures.ebook.platformRoyalty, figure: "kobo" },
    { text: "pricingCalc.apple", amount: figures.ebook.platformRoyalty, figure: "apple" },
    { text: "pricingCalc.google", amount: figures.ebook.platformRoyalty, figure: "google" },
  ].map((line) => ({
    text: line.text,
    value: `${dollars(line.amount)} ${t("pricingCalc.perSale")}`,
    figure: `platform-${line.figure}`,
  }));

  return (
    <ToolPage
      testId="pricing-calculator"
      width="max-w-5xl"
      title={t("pricingCalc.title")}
      subtitle={t("pricingCalc.subtitle")}
    >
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
        <FormatCard
          title={t("pricingCalc.paperback")}
          price={inputs.paperbackPrice}
          demoId="pricing-paperback-price"
          onPrice={set("paperbackPrice")}
          amounts={printAmounts("paperback", figures.paperback, figures.paperback.expanded)}
        />
        <FormatCard
          title={t("isbnManager.formats.hardcover")}
          price={inputs.hardcoverPrice}
          onPrice={set("hardcoverPrice")}
          amounts={printAmounts("hardcover", figures.hardcover)}
        />
        <FormatCard
          title={t("isbnManager.formats.ebook")}
          price={inputs.ebookPrice}
          demoId="pricing-ebook-price"
          onPrice={set("ebookPrice")}
          amounts={[
            { text: "pricingCalc.royaltyRate", value: rate, figure: "ebook-rate" },
            {
              text: "pricingCalc.yourRoyalty",
              value: dollars(figures.ebook.royalty),
              figure: "ebook-royalty",
            },
          ]}
        >
          <p className="text-xs text-muted-foreground">{t("pricingCalc.ebookHint")}</p>
        </FormatCard>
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
          <AmountLine key={platform.figure} amount={platform} />
        ))}
      </Card>
    </ToolPage>
  );
}
