// SPDX-License-Identifier: MIT
// The timeline view: the project's timelines on the left; the selected one's events by order index as a
// vertical line, with "Add Event".

import { Clock } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";

import type { Timeline } from "@/api/records";
import { InlineTitleForm } from "@/workspace/InlineTitleForm";
import { usePlanningStore } from "@/stores/planningStore";

import { DeleteButton } from "../shared/DeleteButton";
import { EmptyState } from "../shared/EmptyState";
import { CentredColumn, ListAndDetail } from "../shared/ListAndDetail";
import { logFailure } from "../shared/logFailure";
import { byOrderIndex, nextOrderIndex } from "../shared/ordering";
import { HeaderLine, PanelHeader } from "../shared/PanelHeader";

const store = usePlanningStore.getState;

function TimelineEvents({ timeline, projectId }: { timeline: Timeline; projectId: string }) {
  const { t } = useTranslation();
  const events = usePlanningStore((state) => state.timelineEvents[timeline.id]);
  const sorted = useMemo(() => byOrderIndex(events ?? []), [events]);
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => logFailure(store().loadTimelineEvents(timeline.id, projectId)), [timeline.id, projectId]);

  const addEvent = async (title: string) => {
    const current = store().timelineEvents[timeline.id] ?? [];
    await store().createTimelineEvent(projectId, timeline.id, title, undefined, nextOrderIndex(current));
    setFormOpen(false);
  };

  return (
    <section
      className="flex min-w-0 flex-1 flex-col"
      data-testid="timeline-events"
      data-timeline-id={timeline.id}
    >
      <PanelHeader title={timeline.name} addLabel={t("timeline.addEvent")} onAdd={() => setFormOpen(true)}>
        <HeaderLine>{t("timeline.eventCount", { count: sorted.length })}</HeaderLine>
      </PanelHeader>
      {formOpen && (
        <InlineTitleForm
          className="border-b p-3"
          placeholder={t("timeline.eventPlaceholder")}
          onCreate={(title) => logFailure(addEvent(title))}
          onCancel={() => setFormOpen(false)}
        />
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {sorted.length === 0 ? (
          <EmptyState icon={Clock} title={t("timeline.noEvents")} text={t("timeline.noEventsText")} />
        ) : (
          <ol className="ml-3 space-y-4 border-l-2 border-primary/40 pl-6" data-testid="event-list">
            {sorted.map((event) => (
              <li key={event.id} data-event-id={event.id} className="relative flex items-start gap-2">
                <span
                  className="absolute -left-[1.95rem] top-1.5 h-3 w-3 rounded-full bg-primary"
                  aria-hidden
                />
                <div className="min-w-0 flex-1 rounded-lg border p-3">
                  <h3 className="text-sm font-semibold">{event.title}</h3>
                  {event.description && <p className="text-sm text-muted-foreground">{event.description}</p>}
                  {event.date_in_story && <p className="mt-1 text-xs">📅 {event.date_in_story}</p>}
                </div>
                <DeleteButton
                  label={t("timeline.deleteEvent")}
                  onDelete={() => logFailure(store().deleteTimelineEvent(event.id, projectId))}
                />
              </li>
            ))}
          </ol>
        )}
      </div>
    </section>
  );
}

export function TimelineView({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const timelines = usePlanningStore((state) => state.timelines);

  useEffect(() => logFailure(store().loadTimelines(projectId)), [projectId]);

  return (
    <ListAndDetail
      testId="timeline-view"
      title={t("timeline.title")}
      addLabel={t("timeline.newTimeline")}
      deleteLabel={t("timeline.deleteTimeline")}
      demoIdPrefix="timeline-item-"
      records={timelines}
      fields={[{ placeholder: t("timeline.namePlaceholder") }]}
      onCreate={([name = ""]) => store().createTimeline(projectId, name)}
      onDelete={(timelineId) => store().deleteTimeline(timelineId, projectId)}
    >
      {(selected) =>
        selected ? (
          <TimelineEvents key={selected.id} timeline={selected} projectId={projectId} />
        ) : (
          <CentredColumn>
            <EmptyState icon={Clock} title={t("timeline.selectTimeline")} />
          </CentredColumn>
        )
      }
    </ListAndDetail>
  );
}
