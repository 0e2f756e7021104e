// SPDX-License-Identifier: MIT
// The open project's story names, recomputed when its story bible, the project or the planning lists change.

import { useEffect, useMemo, useState } from "react";

import { useChatStore } from "@/stores/chatStore";
import { fetchPlanningNames, usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { storyNames } from "./storyVocabulary";

interface FetchedNames {
  projectId: string;
  names: string[];
}

/** The planning-record names fetched for the open project; an answer for an earlier project is dropped. */
function useFetchedNames(): string[] {
  const project = useProjectStore((state) => state.currentProject);
  const [fetched, setFetched] = useState<FetchedNames | null>(null);
  useEffect(() => {
    if (!project) return;
    let current = true;
    void fetchPlanningNames(project.id, project.path).then((names) => {
      if (current) setFetched({ projectId: project.id, names });
    });
    return () => {
      current = false;
    };
  }, [project]);
  return project && fetched?.projectId === project.id ? fetched.names : [];
}

/** The story bible's capitalised words and the planning records' names of the open project, sorted. */
export function useStoryNames(): string[] {
  const storyBible = useChatStore((state) => state.storyBible);
  const fetched = useFetchedNames();
  const characters = usePlanningStore((state) => state.characters);
  const locations = usePlanningStore((state) => state.locations);
  const worldItems = usePlanningStore((state) => state.worldItems);
  return useMemo(() => {
    const held = [...characters, ...locations, ...worldItems].map((record) => record.name);
    return storyNames(storyBible, [...fetched, ...held]);
  }, [storyBible, fetched, characters, locations, worldItems]);
}
