// SPDX-License-Identifier: MIT
// The A/B testing view: test groups of two or three of the project's query letters, created from a dialog,
// and each group's variants with the leading one marked.

import { BarChart3, Plus, Split, Star } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import type { ABTestVariant, QueryLetter } from "@/api/records";

import {
  chooseLetter,
  conversionRate,
  createTestGroup,
  emptyTestFields,
  leadingVariant,
  lettersFor,
  loadTestGroups,
  testComplete,
  totalSubmissions,
  type TestFields,
} from "./abTests";
import { BusyButton, DialogButtons, FIELD, Field, Modal, TipsBox } from "./formParts";
import { showMessage, useProjectRecords } from "./projectRecords";

const HOW_IT_WORKS = ["how1", "how2", "how3", "how4", "how5", "how6"] as const;

/** The project's test groups, loaded at mount and on `reload`; a failure is only logged. */
function useTestGroups(projectId: string) {
  const [groups, setGroups] = useState<Map<string, ABTestVariant[]>>(new Map());
  const load = useCallback(
    () =>
      loadTestGroups(projectId).then(setGroups, (error: unknown) =>
        console.error("Failed to load test groups:", error),
      ),
    [projectId],
  );
  useEffect(() => {
    void load();
  }, [load]);
  return { groups, reload: load };
}

function VariantCard({ variant, leading }: { variant: ABTestVariant; leading: boolean }) {
  const { t } = useTranslation();
  const rate = conversionRate(variant);
  const line = (label: string, value: number) => (
    <p className="flex justify-between">
      <span className="text-muted-foreground">{label}:</span>
      <span>{value}</span>
    </p>
  );
  return (
    <li
      data-variant={variant.variant_name}
      className={`space-y-1 rounded-md border p-3 text-sm ${leading ? "border-green-500/60 bg-green-500/5" : ""}`}
    >
      <div className="flex items-center justify-between">
        <h4 className="font-semibold">{t("abTesting.variant", { name: variant.variant_name })}</h4>
        {leading && (
          <span className="rounded bg-green-600 px-2 py-0.5 text-xs font-bold text-white">
            {t("abTesting.winner")}
          </span>
        )}
      </div>
      {line(t("abTesting.submissions"), variant.submissions_count)}
      {line(t("abTesting.partialRequests"), variant.partial_requests)}
      {line(t("abTesting.fullRequests"), variant.full_requests)}
      {line(t("abTesting.rejections"), variant.rejections)}
      <p className="flex justify-between font-medium">
        <span>{t("abTesting.conversionRate")}:</span>
        <span data-testid="conversion-rate">{rate.toFixed(1)}%</span>
      </p>
      <div className="h-2 rounded-full bg-muted">
        <div
          className="h-2 rounded-full bg-primary"
          style={{ width: `${Math.min(100, Math.max(0, rate))}%` }}
        />
      </div>
    </li>
  );
}

function GroupCard({ groupId, variants }: { groupId: string; variants: ABTestVariant[] }) {
  const { t } = useTranslation();
  const leading = leadingVariant(variants);
  return (
    <section data-test-group={groupId} className="space-y-3 rounded-lg border bg-card p-4">
      <header className="flex flex-wrap items-center justify-between gap-2">
        <div>
          <h3 className="font-semibold">
            {t("abTesting.testGroup")}: {groupId}
          </h3>
          <p className="text-xs text-muted-foreground">
            {t("abTesting.totalSubmissions", { count: totalSubmissions(variants) })}
          </p>
        </div>
        {leading && (
          <span className="flex items-center gap-1 rounded-full bg-green-500/15 px-3 py-1 text-sm text-green-700">
            <Star className="h-4 w-4" aria-hidden />
            {t("abTesting.leading", { name: leading.variant_name, rate: conversionRate(leading).toFixed(1) })}
          </span>
        )}
      </header>
      <ul className="grid gap-3 md:grid-cols-3">
        {variants.map((variant) => (
          <VariantCard key={variant.id} variant={variant} leading={variant === leading} />
        ))}
      </ul>
    </section>
  );
}

interface DialogProps {
  letters: readonly QueryLetter[];
  fields: TestFields;
  creating: boolean;
  onChange: (fields: TestFields) => void;
  onCancel: () => void;
  onCreate: () => void;
}

function CreateTestDialog({ letters, fields, creating, onChange, onCancel, onCreate }: DialogProps) {
  const { t } = useTranslation();
  const letterChoice = (slot: "letterA" | "letterB" | "letterC", label: string) => (
    <Field label={label}>
      <select
        className={FIELD}
        value={fields[slot]}
        onChange={(event) => onChange(chooseLetter(fields, slot, event.target.value))}
      >
        <option value="">{t("abTesting.selectLetter")}</option>
        {lettersFor(slot, letters, fields).map((letter) => (
          <option key={letter.id} value={letter.id}>
            {letter.title} (v{letter.version})
          </option>
        ))}
      </select>
    </Field>
  );
  return (
    <Modal title={t("abTesting.createTitle")} name="ab-test">
      <Field label={t("abTesting.groupName")}>
        <input
          type="text"
          className={FIELD}
          value={fields.name}
          placeholder={t("abTesting.groupNamePlaceholder")}
          onChange={(event) => onChange({ ...fields, name: event.target.value })}
        />
      </Field>
      {letterChoice("letterA", t("abTesting.variantA"))}
      {letterChoice("letterB", t("abTesting.variantB"))}
      {letterChoice("letterC", t("abTesting.variantC"))}
      <p className="rounded-md border border-primary/30 bg-primary/5 p-3 text-sm">
        <strong>{t("abTesting.tip")}</strong> {t("abTesting.tipText")}
      </p>
      <DialogButtons cancelLabel={t("abTesting.cancel")} onCancel={onCancel}>
        <BusyButton
          label={t("abTesting.create")}
          busyLabel={t("abTesting.creating")}
          busy={creating}
          icon={Split}
          primary
          onClick={onCreate}
        />
      </DialogButtons>
    </Modal>
  );
}

export function AbTestingView({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const letters = useProjectRecords("get_query_letters", projectId, "Failed to load query letters:");
  const { groups, reload: reloadGroups } = useTestGroups(projectId);
  const [dialogOpen, setDialogOpen] = useState(false);
  const [fields, setFields] = useState<TestFields>(emptyTestFields);
  const [creating, setCreating] = useState(false);

  const closeDialog = () => {
    setDialogOpen(false);
    setFields(emptyTestFields);
  };
  const create = async () => {
    if (!testComplete(fields)) {
      await showMessage(t("abTesting.needNameAndVariants"));
      return;
    }
    setCreating(true);
    try {
      await createTestGroup(projectId, fields);
      await Promise.all([letters.reload(), reloadGroups()]);
      closeDialog();
      await showMessage(t("abTesting.created"));
    } catch (error) {
      await showMessage(t("abTesting.createFailed", { error: errorText(error) }));
      // A group whose variants were all made is listed even when a letter's note failed.
      await reloadGroups();
    } finally {
      setCreating(false);
    }
  };
  const openButton = (label: string) => (
    <button
      type="button"
      className="flex items-center gap-2 rounded-md bg-primary px-3 py-2 text-sm text-primary-foreground"
      onClick={() => setDialogOpen(true)}
    >
      <Plus className="h-4 w-4" aria-hidden />
      {label}
    </button>
  );

  return (
    <div className="h-full overflow-y-auto" data-testid="ab-testing">
      <div className="mx-auto max-w-5xl space-y-5 p-6">
        <header className="flex items-center justify-between gap-3">
          <div>
            <h2 className="text-2xl font-bold">{t("abTesting.title")}</h2>
            <p className="text-sm text-muted-foreground">{t("abTesting.subtitle")}</p>
          </div>
          {openButton(t("abTesting.createGroup"))}
        </header>

        {groups.size === 0 ? (
          <section className="flex flex-col items-center gap-3 rounded-lg border-2 border-dashed p-10 text-center">
            <BarChart3 className="h-10 w-10 text-muted-foreground" aria-hidden />
            <h3 className="text-lg font-semibold">{t("abTesting.noTests")}</h3>
            <p className="max-w-md text-sm text-muted-foreground">{t("abTesting.noTestsText")}</p>
            {openButton(t("abTesting.createFirst"))}
          </section>
        ) : (
          [...groups].map(([groupId, variants]) => (
            <GroupCard key={groupId} groupId={groupId} variants={variants} />
          ))
        )}

        <TipsBox title={t("abTesting.howItWorks")} tips={HOW_IT_WORKS.map((key) => t(`abTesting.${key}`))} />
      </div>
      {dialogOpen && (
        <CreateTestDialog
          letters={letters.records}
          fields={fields}
          creating={creating}
          onChange={setFields}
          onCancel={closeDialog}
          onCreate={() => void create()}
        />
      )}
    </div>
  );
}
