// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";

import type { EmailConfig } from "@/api/records";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { EmailComposer } from "./EmailComposer";

const project = aProject();
const stored: EmailConfig = {
  smtp_server: "smtp.example.com",
  smtp_port: 465,
  username: "ann",
  password: "pw",
  from_email: "ann@example.com",
  from_name: "Ann",
};
const letter = { id: "l1", title: "Query v1", content: "My book." };
const contact = { id: "a1", name: "Jo Rowe", email: "jo@agency.example", agency_name: "Rowe & Co" };

let bridge: FakeBridge;
let settings: EmailConfig | null;
let sendFailure: string | null;
let exportsFolder: { name: string; isFile: boolean; isDirectory: boolean; isSymlink: boolean }[] | null;
let onClose: Mock<() => void>;

const entry = (name: string) => ({ name, isFile: true, isDirectory: false, isSymlink: false });
const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
const messages = () => calls("plugin:dialog|message").map((args) => args.message);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const choose = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const smtpChoice = () => screen.getByLabelText("Direct Send (SMTP)") as HTMLInputElement;

async function press(name: string | RegExp) {
  fireEvent.click(screen.getByRole("button", { name }));
  await settle();
}

/** Opens the exports picker and chooses `name`. */
async function attach(name: string) {
  await press("Add from Exports");
  fireEvent.click(within(screen.getByRole("list", { name: "Exported files" })).getByRole("button", { name }));
  await settle();
}

const settingsDialog = () => within(screen.getByRole("dialog", { name: "SMTP Email Settings" }));

async function mount() {
  render(<EmailComposer projectId={project.id} onClose={onClose} />);
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  settings = null;
  sendFailure = null;
  exportsFolder = [
    entry("Beacon_20260301_080000.pdf"),
    entry("Beacon_20261102_174500.docx"),
    entry("Beacon_20261102_174500.epub"),
    entry("cover.png"),
    { ...entry("drafts"), isFile: false, isDirectory: true },
  ];
  onClose = vi.fn<() => void>();
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_query_letters") return [letter];
    if (cmd === "get_agent_contacts") return [contact];
    if (cmd === "get_email_config") return settings;
    if (cmd === "plugin:fs|exists") return args.path === `${project.path}/exports` && exportsFolder !== null;
    if (cmd === "plugin:fs|read_dir") return exportsFolder;
    if (cmd === "send_query_email" && sendFailure) throw new Error(sendFailure);
    if (cmd === "save_email_config" && (args.config as EmailConfig).smtp_port === null) {
      throw new Error("invalid type: null, expected u16");
    }
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the e-mail composer", () => {
  it("sends over the stored SMTP settings with the chosen export, then records the submission", async () => {
    settings = stored;
    vi.useFakeTimers({ toFake: ["Date"], now: new Date(2026, 4, 7, 23, 30) });
    await mount();
    expect(smtpChoice().checked).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("agent@literaryagency.com"), {
      target: { value: "jo@x.example" },
    });
    choose("Select Query Letter *", "l1");
    await attach("Beacon_20260301_080000.pdf");
    await attach("Beacon_20260301_080000.pdf");
    expect(screen.getAllByRole("button", { name: "Remove Beacon_20260301_080000.pdf" })).toHaveLength(2);
    fireEvent.click(
      screen.getAllByRole("button", { name: "Remove Beacon_20260301_080000.pdf" })[1] as HTMLElement,
    );
    await settle();
    await press("Send Email");
    vi.useRealTimers();

    const synopsis = {
      filename: "Beacon_20260301_080000.pdf",
      file_path: `${project.path}/exports/Beacon_20260301_080000.pdf`,
      content_type: "application/pdf",
    };
    expect(calls("send_query_email")).toEqual([
      {
        toEmail: "jo@x.example",
        toName: "Agent",
        subject: "Query: [Your Book Title]",
        body: "My book.",
        attachments: [synopsis],
        smtpConfig: stored,
      },
    ]);
    expect(messages()).toEqual(["✅ Email sent successfully!"]);
    expect(calls("create_query_submission")).toEqual([
      {
        projectId: project.id,
        projectPath: project.path,
        queryLetterId: "l1",
        agentName: "Unknown Agent",
        agencyName: null,
        agentEmail: "jo@x.example",
        submissionDate: "2026-05-07",
      },
    ]);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("offers the files of the exports folder newest first, and says so when there are none", async () => {
    await mount();
    await press("Add from Exports");
    const offered = within(screen.getByRole("list", { name: "Exported files" }))
      .getAllByRole("button")
      .map((button) => button.textContent);
    expect(offered).toEqual([
      "Beacon_20261102_174500.docx",
      "Beacon_20261102_174500.epub",
      "Beacon_20260301_080000.pdf",
      "cover.png",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Beacon_20261102_174500.docx" }));
    expect(screen.queryByRole("list", { name: "Exported files" })).toBeNull();
    expect(screen.getByTestId("email-attachments").textContent).toBe("Beacon_20261102_174500.docx");

    exportsFolder = null;
    await press("Add from Exports");
    expect(
      screen.getByText("No exported files yet. Export the manuscript from the Publishing tab first."),
    ).toBeTruthy();
  });

  it("hands a contact's letter to the mail client without attachments and records it", async () => {
    await mount();
    expect(smtpChoice().disabled).toBe(true);
    choose("Select from Contacts (Optional)", "a1");
    choose("Select Query Letter *", "l1");
    fireEvent.change(screen.getByPlaceholderText(/^Optional: Add a personalized/), {
      target: { value: "Hi." },
    });
    expect(screen.getByTestId("email-preview").textContent).toBe("Dear Jo Rowe,\n\nHi.\n\nMy book.");
    await attach("Beacon_20260301_080000.pdf");
    await press("Open in Email Client");
    expect(calls("open_email_client")).toEqual([
      {
        toEmail: "jo@agency.example",
        subject: "Query: [Your Book Title]",
        body: "Dear Jo Rowe,\n\nHi.\n\nMy book.",
      },
    ]);
    expect(calls("create_query_submission")[0]?.agentName).toBe("Jo Rowe");
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("uses settings edited and cancelled at once, and keeps the dialog open when the send fails", async () => {
    sendFailure = "invalid args `smtpConfig` for command `send_query_email`: missing field `username`";
    await mount();
    await press("SMTP Settings");
    const port = document.querySelector("[data-smtp-field=smtp_port]") as HTMLInputElement;
    expect(port.value).toBe("587");
    fireEvent.change(screen.getByPlaceholderText("smtp.gmail.com"), { target: { value: "mail.example" } });
    fireEvent.click(settingsDialog().getByRole("button", { name: "Cancel" }));
    await settle();
    expect(screen.queryByRole("dialog", { name: "SMTP Email Settings" })).toBeNull();
    fireEvent.click(smtpChoice());
    fireEvent.change(screen.getByPlaceholderText("agent@literaryagency.com"), {
      target: { value: "jo@x.example" },
    });
    choose("Select Query Letter *", "l1");
    await press("Send Email");
    expect(calls("send_query_email")[0]?.smtpConfig).toEqual({ smtp_port: 587, smtp_server: "mail.example" });
    expect(messages()).toEqual([
      `Failed to send email: ${sendFailure}\n\nTip: Try using the 'Open in Email Client' option instead, or check your SMTP settings.`,
    ]);
    expect(calls("create_query_submission")).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog", { name: "Send Query via Email" })).toBeTruthy();
  });

  it("saves the settings record; a cleared port is sent as no number and the dialog stays", async () => {
    await mount();
    await press("SMTP Settings");
    const port = document.querySelector("[data-smtp-field=smtp_port]") as HTMLInputElement;
    fireEvent.change(port, { target: { value: "" } });
    await press("Save Settings");
    expect(calls("save_email_config")).toEqual([{ projectPath: project.path, config: { smtp_port: null } }]);
    expect(messages()).toEqual(["Failed to save settings: invalid type: null, expected u16"]);
    expect(settingsDialog().getByRole("button", { name: "Save Settings" })).toBeTruthy();
    fireEvent.change(port, { target: { value: "465" } });
    await press("Save Settings");
    expect(messages().at(-1)).toBe("Email settings saved!");
    expect(screen.queryByRole("dialog", { name: "SMTP Email Settings" })).toBeNull();
  });
});
