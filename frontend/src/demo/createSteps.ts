// SPDX-License-Identifier: MIT
// The steps that write planning records into the open project through the planning store.

import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { wait, type RunHandle } from "./timing";
import type { DemoStep } from "./types";

export const NO_PROJECT_FOR_DEMO = "No project loaded -- open a project before running a demo";

type CreateType =
  | "createCharacter"
  | "createLocation"
  | "createWorldItem"
  | "createSceneCard"
  | "createTimeline"
  | "createTimelineEvent"
  | "createMindMap"
  | "createMindMapNode"
  | "createPlotFork"
  | "createPlotPath"
  | "createAct"
  | "createStoryBeat";

export type CreateStep = Extract<DemoStep, { type: CreateType }>;

export function isCreateStep(step: DemoStep): step is CreateStep {
  return step.type.startsWith("create");
}

function projectId(): string {
  const project = useProjectStore.getState().currentProject;
  if (!project) throw new Error(NO_PROJECT_FOR_DEMO);
  return project.id;
}

const planning = () => usePlanningStore.getState();
const last = <T>(list: readonly T[]): T | undefined => list[list.length - 1];
/** A text field only when it holds something. */
const whenSet = (value: string | undefined) => (value ? value : undefined);

function chapterAt(index: number | undefined): string | undefined {
  if (index === undefined) return undefined;
  const chapters = [...useProjectStore.getState().chapters].sort((a, b) => a.order_index - b.order_index);
  return chapters[index]?.id;
}

export async function runCreateStep(run: RunHandle, step: CreateStep): Promise<void> {
  const id = projectId();
  switch (step.type) {
    case "createCharacter": {
      const { data } = step;
      const created = await planning().createCharacter(id, data.name, data.role, data.description);
      await wait(run, 300);
      await planning().updateCharacter(created.id, id, {
        physical_description: data.physicalDescription,
        background: data.backstory,
        motivations: data.motivation,
        character_arc: data.arc,
        age: data.age,
        ...(whenSet(data.portraitUrl) ? { image_url: data.portraitUrl } : {}),
      });
      return wait(run, 400);
    }
    case "createLocation": {
      const { data } = step;
      const created = await planning().createLocation(id, data.name, data.type, data.description);
      await wait(run, 300);
      await planning().updateLocation(created.id, id, {
        geography: data.geography,
        culture: data.culture ?? null,
        history: data.history ?? null,
        significance: data.significance,
        ...(whenSet(data.imageUrl) ? { image_url: data.imageUrl } : {}),
      });
      return wait(run, 400);
    }
    case "createWorldItem": {
      const { data } = step;
      const created = await planning().createWorldItem(id, data.name, data.type, data.description);
      await wait(run, 300);
      await planning().updateWorldItem(created.id, id, {
        properties: data.properties,
        history: data.history ?? null,
        significance: data.significance,
        image_url: data.imageUrl,
      });
      return wait(run, 400);
    }
    case "createSceneCard": {
      const position = planning().sceneCards.length;
      const card = await planning().createSceneCard(id, step.title, position, chapterAt(step.chapterIndex));
      await wait(run, 200);
      if (step.summary !== undefined || step.mood !== undefined || step.color !== undefined) {
        await planning().updateSceneCard(card.id, id, {
          ...(step.summary !== undefined ? { summary: step.summary } : {}),
          ...(step.mood !== undefined ? { mood: step.mood } : {}),
          ...(step.color !== undefined ? { color: step.color } : {}),
        });
      }
      return wait(run, 300);
    }
    case "createTimeline":
      await planning().createTimeline(id, step.name, step.description, "main");
      return wait(run, 400);
    case "createTimelineEvent": {
      const timeline = last(planning().timelines);
      if (!timeline) return;
      const position = planning().timelineEvents[timeline.id]?.length ?? 0;
      await planning().createTimelineEvent(id, timeline.id, step.title, step.description, position);
      return wait(run, 300);
    }
    case "createMindMap":
      await planning().createMindMap(id, step.name, step.description);
      return wait(run, 400);
    case "createMindMapNode": {
      const map = last(planning().mindMaps);
      if (map) await planning().createMindMapNode(id, map.id, step.title, step.x, step.y);
      return wait(run, 250);
    }
    case "createPlotFork":
      await planning().createPlotFork(id, step.name, step.description);
      return wait(run, 400);
    case "createPlotPath": {
      const fork = last(planning().plotForks);
      if (fork) await planning().createPlotPath(fork.id, id, step.name, step.description);
      return wait(run, 300);
    }
    case "createAct":
      await planning().createAct(id, step.name, step.actNumber, step.description);
      return wait(run, 300);
    case "createStoryBeat":
      await planning().createStoryBeat(id, step.title, step.beatType, planning().storyBeats.length);
      return wait(run, 300);
  }
}
