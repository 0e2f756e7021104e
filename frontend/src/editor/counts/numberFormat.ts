// SPDX-License-Identifier: MIT
import { useMemo } from "react";
import { useTranslation } from "react-i18next";

/** Formats a count with the interface language's digit grouping. */
export function useGroupedNumber(): (value: number) => string {
  const { i18n } = useTranslation();
  return useMemo(() => {
    const format = new Intl.NumberFormat(i18n.language);
    return (value: number) => format.format(value);
  }, [i18n.language]);
}
