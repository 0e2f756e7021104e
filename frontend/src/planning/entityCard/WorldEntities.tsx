// SPDX-License-Identifier: MIT
// The world view's entities until its board arrives: the project's characters, locations and objects as
// cards that open the entity card, with the board's boxes for a new location or object.

import { useEffect, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { EntityCard } from "./EntityCard";
import type { EditedEntity, EntityKind } from "./entityCardModel";

type Group = "characters" | "locations" | "objects";

const GROUP_KINDS: Record<Group, EntityKind> = {
  characters: "character",
  locations: "location",
  objects: "weapon",
};

export function WorldEntities({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const projectPath = useProjectStore((state) => state.currentProject?.path ?? "");
  const store = usePlanningStore();
  const [open, setOpen] = useState<{ group: Group; id: string } | null>(null);

  const reload = async () => {
    await Promise.all([
      store.loadCharacters(projectId),
      store.loadLocations(projectId),
      store.loadWorldItems(projectId),
    ]);
  };
  useEffect(() => {
    // A failed load leaves its text in the store, shown above the lists.
    reload().catch(() => undefined);
    // Loaded once per project; the actions are stable.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [projectId]);

  // A list not loaded yet shows as empty.
  const lists: Record<Group, readonly { id: string; name: string }[]> = {
    characters: store.characters ?? [],
    locations: store.locations ?? [],
    objects: store.worldItems ?? [],
  };
  const record = open ? lists[open.group].find((entry) => entry.id === open.id) : undefined;

  const save = async (group: Group, id: string, changes: EditedEntity) => {
    if (group === "characters") await store.updateCharacter(id, projectId, changes);
    else if (group === "locations") await store.updateLocation(id, projectId, changes);
    else await store.updateWorldItem(id, projectId, changes);
    await reload();
  };
  const remove = async (group: Group, id: string) => {
    try {
      if (group === "locations") await store.deleteLocation(id, projectId);
      else await store.deleteWorldItem(id, projectId);
      setOpen(null);
      await reload();
    } catch (failure) {
      await dialog.message(t("entityCard.saveFailed", { message: errorText(failure) }));
    }
  };

  return (
    <div data-testid="world-entities" className="grid h-full grid-cols-3 gap-4 overflow-y-auto p-4">
      {store.error && (
        <p role="alert" className="col-span-3 text-sm text-destructive">
          {store.error}
        </p>
      )}
      {(Object.keys(lists) as Group[]).map((group) => (
        <section key={group} data-group={group} className="space-y-2">
          <h2 className="text-sm font-semibold">{t(`planning.${group}`)}</h2>
          {group !== "characters" && <NewEntity group={group} projectId={projectId} onCreated={reload} />}
          {lists[group].length === 0 && (
            <p className="text-sm text-muted-foreground">{t("planning.nothingYet")}</p>
          )}
          {lists[group].map((entry) => (
            <button
              key={entry.id}
              type="button"
              data-entity-id={entry.id}
              className="block w-full rounded-md border p-2 text-left text-sm hover:bg-accent"
              onClick={() => setOpen({ group, id: entry.id })}
            >
              {entry.name}
            </button>
          ))}
        </section>
      ))}
      {open && record && (
        <EntityCard
          kind={GROUP_KINDS[open.group]}
          record={record as never}
          projectPath={projectPath}
          characters={store.characters ?? []}
          locations={store.locations ?? []}
          onSave={(changes) => save(open.group, open.id, changes)}
          onDelete={open.group === "characters" ? undefined : () => remove(open.group, open.id)}
          onClose={() => setOpen(null)}
        />
      )}
    </div>
  );
}

function NewEntity({
  group,
  projectId,
  onCreated,
}: {
  group: Group;
  projectId: string;
  onCreated: () => Promise<void>;
}) {
  const { t } = useTranslation();
  const create = usePlanningStore((state) =>
    group === "locations" ? state.createLocation : state.createWorldItem,
  );
  const [name, setName] = useState("");
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (name.trim() === "") return;
    try {
      await (group === "locations" ? create(projectId, name) : create(projectId, name, "object"));
      setName("");
      await onCreated();
    } catch (failure) {
      const type = group === "locations" ? "location" : "object";
      await dialog.message(t("planning.createFailed", { type, message: errorText(failure) }));
    }
  };
  return (
    <form className="flex gap-1" onSubmit={(event) => void submit(event)}>
      <input
        className="min-w-0 flex-1 rounded border px-2 py-1 text-sm"
        value={name}
        aria-label={t(group === "locations" ? "planning.newLocation" : "planning.newObject")}
        placeholder={t("planning.namePlaceholder")}
        onChange={(event) => setName(event.target.value)}
      />
      <button type="submit" className="rounded border px-2 py-1 text-sm">
        {t("planning.create")}
      </button>
    </form>
  );
}
