// SPDX-License-Identifier: MIT
// The cover designer: a cover painted from the writer's description or picked from a file, previewed
// with the book's texts over it and stored in the project for each format.

import { Loader2, Save, Sparkles, Upload } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";
import { dialog } from "@/bridge";
import { scriptedItem } from "@/scripted/scriptedAnswers";
import { useProjectStore } from "@/stores/projectStore";

import { DEFAULT_COVER_MODEL, modelLabel, type CoverFormat, type ImageModel } from "./coverDesign";
import { CoverPreview } from "./CoverPreview";
import { fetchCoverModels, generateCover, saveCover, uploadedCover } from "./coverService";
import { Field, FIELD, ToolPage } from "../toolLayout";

const FORMAT_CHOICES = [
  { value: "paperback", title: "coverDesigner.paperback", text: "coverDesigner.paperbackHint" },
  { value: "hardcover", title: "coverDesigner.hardcover", text: "coverDesigner.hardcoverHint" },
] as const;

/** How long a running demo's scripted cover takes. */
const DEMO_COVER_MS = 2000;

/** The administrator's image models, asked for once when the designer opens; none for anybody else. */
function useCoverModels(isAdmin: boolean) {
  const [models, setModels] = useState<ImageModel[]>([]);
  const [selected, setSelected] = useState(DEFAULT_COVER_MODEL);
  useEffect(() => {
    if (!isAdmin) return;
    let current = true;
    void fetchCoverModels().then((list) => {
      if (!current) return;
      setModels(list);
      if (list[0]) setSelected(list[0].id);
    });
    return () => {
      current = false;
    };
  }, [isAdmin]);
  return { models, selected, setSelected };
}

/**
 * The image shown and saved: the one the writer chose last, painted or uploaded. A painting that arrives
 * after a later upload is dropped.
 */
function useChosenImage() {
  const [image, setImage] = useState<string | null>(null);
  const latest = useRef(0);
  const choose = async (produce: () => Promise<string | null>) => {
    const ticket = ++latest.current;
    const chosen = await produce();
    if (chosen && ticket === latest.current) setImage(chosen);
  };
  return { image, choose };
}

function FormatButtons(props: { format: CoverFormat; onChange: (format: CoverFormat) => void }) {
  const { t } = useTranslation();
  const hint = FORMAT_CHOICES.find((choice) => choice.value === props.format)?.text ?? "";
  return (
    <div className="space-y-2">
      <span className="block text-sm font-medium">{t("coverDesigner.coverFormat")}</span>
      <div className="grid grid-cols-2 gap-2">
        {FORMAT_CHOICES.map((choice) => (
          <button
            key={choice.value}
            type="button"
            aria-pressed={props.format === choice.value}
            className={`rounded-md border px-3 py-2 text-sm ${
              props.format === choice.value
                ? "border-primary bg-primary text-primary-foreground"
                : "hover:bg-accent"
            }`}
            onClick={() => props.onChange(choice.value)}
          >
            {t(choice.title)}
          </button>
        ))}
      </div>
      <p className="text-xs text-muted-foreground">{t(hint)}</p>
    </div>
  );
}

/** Starts from the open project's name as the title; its owner mounts it afresh for another project. */
export function CoverDesigner() {
  const { t } = useTranslation();
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const [format, setFormat] = useState<CoverFormat>("paperback");
  const [prompt, setPrompt] = useState("");
  const { image, choose } = useChosenImage();
  const [generating, setGenerating] = useState(false);
  const [title, setTitle] = useState(() => useProjectStore.getState().currentProject?.name ?? "");
  const [author, setAuthor] = useState("");
  const [subtitle, setSubtitle] = useState("");
  const models = useCoverModels(isAdmin);

  const generate = async () => {
    if (prompt.trim() === "") {
      await dialog.message(t("coverDesigner.enterDescription"));
      return;
    }
    const project = useProjectStore.getState().currentProject;
    if (!project) return;
    setGenerating(true);
    try {
      await choose(
        () =>
          scriptedItem((story) => story.coverImageUrl, DEMO_COVER_MS) ??
          generateCover(project, prompt, format, isAdmin ? models.selected : null),
      );
    } finally {
      setGenerating(false);
    }
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    await choose(() => uploadedCover(file));
  };

  const save = async () => {
    if (!image) {
      await dialog.message(t("coverDesigner.noImageToSave"));
      return;
    }
    const project = useProjectStore.getState().currentProject;
    if (project) await saveCover(project, image, format, { title, author, subtitle });
  };

  return (
    <ToolPage
      testId="cover-designer"
      width="max-w-6xl"
      title={t("coverDesigner.title")}
      subtitle={t("coverDesigner.subtitle")}
    >
      <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_minmax(0,2fr)]">
        <div className="space-y-4">
          <FormatButtons format={format} onChange={setFormat} />
          <Field label={t("coverDesigner.bookTitle")}>
            <input
              type="text"
              className={FIELD}
              value={title}
              placeholder={t("coverDesigner.bookTitlePlaceholder")}
              data-demo-id="cover-book-title"
              onChange={(event) => setTitle(event.target.value)}
            />
          </Field>
          <Field label={t("coverDesigner.authorName")}>
            <input
              type="text"
              className={FIELD}
              value={author}
              data-demo-id="cover-author"
              onChange={(event) => setAuthor(event.target.value)}
            />
          </Field>
          <Field label={t("coverDesigner.subtitleLabel")}>
            <input
              type="text"
              className={FIELD}
              value={subtitle}
              placeholder={t("coverDesigner.subtitlePlaceholder")}
              onChange={(event) => setSubtitle(event.target.value)}
            />
          </Field>

          <div className="space-y-2">
            <span className="block text-sm font-medium">{t("coverDesigner.generateWithAi")}</span>
            <textarea
              className={`${FIELD} min-h-28`}
              value={prompt}
              placeholder={t("coverDesigner.promptPlaceholder")}
              aria-label={t("coverDesigner.generateWithAi")}
              data-demo-id="cover-prompt"
              onChange={(event) => setPrompt(event.target.value)}
            />
            {isAdmin && models.models.length > 0 && (
              <Field label="Image Model">
                <select
                  className={FIELD}
                  value={models.selected}
                  onChange={(event) => models.setSelected(event.target.value)}
                >
                  {models.models.map((model) => (
                    <option key={model.id} value={model.id}>
                      {modelLabel(model)}
                    </option>
                  ))}
                </select>
              </Field>
            )}
            <button
              type="button"
              data-demo-id="cover-generate"
              disabled={generating || prompt.trim() === ""}
              className="flex w-full items-center justify-center gap-2 rounded-md bg-primary px-4 py-2 text-sm text-primary-foreground disabled:opacity-50"
              onClick={() => void generate()}
            >
              {generating ? (
                <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
              ) : (
                <Sparkles className="h-4 w-4" aria-hidden />
              )}
              {generating ? t("coverDesigner.generating") : t("coverDesigner.generate")}
            </button>
          </div>

          <div className="space-y-2">
            <span className="block text-sm font-medium">{t("coverDesigner.uploadOwn")}</span>
            <label className="flex cursor-pointer flex-col items-center gap-2 rounded-md border-2 border-dashed p-6 text-sm text-muted-foreground hover:bg-accent">
              <Upload className="h-6 w-6" aria-hidden />
              {t("coverDesigner.chooseImage")}
              <input
                type="file"
                accept="image/*"
                className="hidden"
                data-testid="cover-upload"
                onChange={(event) => {
                  void upload(event.target.files?.[0]);
                  event.target.value = "";
                }}
              />
            </label>
          </div>

          <button
            type="button"
            disabled={!image}
            className="flex w-full items-center justify-center gap-2 rounded-md border px-4 py-2 text-sm hover:bg-accent disabled:opacity-50"
            onClick={() => void save()}
          >
            <Save className="h-4 w-4" aria-hidden />
            {t("coverDesigner.save")}
          </button>
        </div>
        <CoverPreview format={format} image={image} title={title} subtitle={subtitle} author={author} />
      </div>
    </ToolPage>
  );
}
