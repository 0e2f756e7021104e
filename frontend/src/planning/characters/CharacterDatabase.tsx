// SPDX-License-Identifier: MIT
// The character database: the project's characters with their role badges, a small form for a new one, and
// the selected character's portrait and fields, edited in place.

import { Users } from "lucide-react";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";

import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { CentredColumn, ListAndDetail } from "../shared/ListAndDetail";
import { logFailure } from "../shared/logFailure";
import { CharacterDetail } from "./CharacterDetail";
import { RoleBadge } from "./RoleBadge";

const store = usePlanningStore.getState;

export function CharacterDatabase({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const characters = usePlanningStore((state) => state.characters);

  useEffect(() => logFailure(store().loadCharacters(projectId)), [projectId]);

  return (
    <ListAndDetail
      testId="character-database"
      title={t("characterDb.title")}
      subtitle={t("characterDb.count", { count: characters.length })}
      addLabel={t("characterDb.add")}
      deleteLabel={t("characterDb.delete")}
      records={characters}
      clampDescription
      fields={[
        { placeholder: t("characterDb.namePlaceholder") },
        { placeholder: t("characterDb.rolePlaceholder") },
      ]}
      onCreate={([name = "", role = ""]) =>
        store().createCharacter(projectId, name.trim(), role.trim() === "" ? undefined : role.trim())
      }
      onDelete={(id) => store().deleteCharacter(id, projectId)}
      emptyList={<EmptyState icon={Users} title={t("characterDb.empty")} text={t("characterDb.emptyHint")} />}
      badge={(character) => character.role && <RoleBadge role={character.role} />}
    >
      {(selected) =>
        selected ? (
          <CharacterDetail key={selected.id} character={selected} projectId={projectId} />
        ) : (
          <CentredColumn testId="character-none-selected">
            <p className="text-sm text-muted-foreground">{t("characterDb.selectPrompt")}</p>
          </CentredColumn>
        )
      }
    </ListAndDetail>
  );
}
