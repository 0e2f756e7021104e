// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useProjectStore } from "@/stores/projectStore";
import { useWorkspaceStore } from "@/stores/workspaceStore";
import { AppShell } from "@/shell/AppShell";
import { TourProvider } from "@/tour/TourProvider";

import {
  admin,
  PASSWORD,
  startAccountService,
  VERIFICATION_CODE,
  writer,
  type FakeAccountService,
} from "../../tests/helpers/fakeAccountService";
import { installFakeDesktop, type FakeDesktop } from "../../tests/helpers/fakeDesktop";
import { AuthProvider } from "./AuthContext";
import { ResetPasswordDialog } from "./ResetPasswordDialog";
import { useSessionStore } from "./session";
import { VerifyEmailDialog } from "./VerifyEmailDialog";

let service: FakeAccountService;
let desktop: FakeDesktop;

beforeAll(async () => {
  service = await startAccountService();
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  service.requests.length = 0;
  service.signupConfig.value = { required: false, siteKey: "" };
  window.localStorage.clear();
  useSessionStore.setState({
    user: null,
    token: null,
    loading: false,
    isOffline: false,
    impersonation: null,
  });
  useProjectStore.setState({ currentProject: null });
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState());
  desktop = installFakeDesktop();
});

afterEach(() => {
  desktop.uninstall();
  vi.useRealTimers();
});

async function renderApp() {
  render(
    <AuthProvider>
      <TourProvider>
        <AppShell />
      </TourProvider>
    </AuthProvider>,
  );
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

function currentScreen(): string | undefined {
  return document.querySelector<HTMLElement>("[data-screen]")?.dataset.screen;
}

function dialogShown(name: string): boolean {
  return document.querySelector(`[data-dialog=${name}]`) !== null;
}

function type(label: string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

async function click(name: string | RegExp) {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name }));
  });
}

describe("signing in from the welcome screen", () => {
  it("signs in with e-mail and password and leaves the welcome screen", async () => {
    await renderApp();
    await click("Get Started");
    expect(screen.getByRole("dialog", { name: "Welcome Back" })).toBeTruthy();
    type("Email Address", writer.email);
    type("Password", PASSWORD);
    await click("Sign In");
    await screen.findByRole("button", { name: "Settings" });

    expect(currentScreen()).toBe("projects");
    expect(dialogShown("sign-in")).toBe(false);
    expect(useSessionStore.getState().user).toEqual(writer);
    expect(desktop.secrets.get("auth_token")).toBe(useSessionStore.getState().token);
  });

  it("shows the service's error and stays open when the password is wrong", async () => {
    await renderApp();
    await click("Get Started");
    type("Email Address", writer.email);
    type("Password", "wrong password");
    await click("Sign In");
    expect((await screen.findByRole("alert")).textContent).toBe("Invalid email or password");
    expect(currentScreen()).toBe("welcome");
  });

  it("creates an account through the browser's security check and asks for verification", async () => {
    service.signupConfig.value = { required: true, siteKey: "site-key" };
    await renderApp();
    await click("Get Started");
    await click("Sign up");
    expect(screen.getByRole("dialog", { name: "Create Account" })).toBeTruthy();
    const submit = screen.getByRole("button", { name: "Create Account" }) as HTMLButtonElement;
    await vi.waitFor(() => expect(submit.disabled).toBe(false));

    type("Name", "New Writer");
    type("Email Address", "new@example.com");
    type("Password", "long enough");
    const opened = desktop.nextOpened();
    await click("Create Account");
    const state = new URL(await opened).searchParams.get("state");
    await act(async () =>
      desktop.emit("deep-link://new-url", [`dezarira://signup/callback?code=p1&state=${state}`]),
    );

    await screen.findByRole("dialog", { name: "Verify Your Email" });
    expect(screen.getByText("new@example.com")).toBeTruthy();
    expect(JSON.parse(service.requestsTo("/api/auth/register")[0]?.body ?? "{}")).toMatchObject({
      email: "new@example.com",
      name: "New Writer",
      desktopProof: { code: "p1", state },
    });
  });

  it("keeps sign-up closed when the security check cannot be offered", async () => {
    service.signupConfig.value = { required: true, siteKey: "" };
    await renderApp();
    await click("Get Started");
    await click("Sign up");
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The security check is unavailable. Please try again.",
    );
    expect((screen.getByRole("button", { name: "Create Account" }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("guest mode and the banners", () => {
  it("continues as a guest to the project screen, and an account made from the banner ends guest mode", async () => {
    await renderApp();
    await click(/Continue as Guest/);
    expect(currentScreen()).toBe("projects");
    expect(screen.getByText("You're using Vorlith in Guest Mode")).toBeTruthy();

    await click("Create Account to Save");
    type("Email Address", writer.email);
    type("Password", PASSWORD);
    await click("Sign In");
    await vi.waitFor(() => expect(document.querySelector("[data-banner=guest]")).toBeNull());
    expect(currentScreen()).toBe("projects");
  });

  it("shows the offline banner for an unconfirmed session and the impersonation banner with its stop", async () => {
    await renderApp();
    await act(async () => useSessionStore.setState({ user: writer, token: "t", isOffline: true }));
    expect(document.querySelector("[data-banner=offline]")?.textContent).toBe(
      "You're offline. Your session couldn't be verified, but local projects are still available.",
    );

    await act(async () =>
      useSessionStore.setState({ impersonation: { sessionId: null, adminId: admin.id, expiresAt: null } }),
    );
    expect(document.querySelector("[data-banner=impersonating]")?.textContent).toContain(
      `Signed in as ${writer.email} (impersonating)`,
    );
    await click("Stop impersonating");
    // No impersonation is stored, so stopping signs out.
    await vi.waitFor(() => expect(useSessionStore.getState().user).toBeNull());
    expect(document.querySelector("[data-banner]")).toBeNull();
  });
});

describe("the verification dialog", () => {
  it("polls after 5 s and then every 5 s, and signs in by itself once the address is verified", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const onSuccess = vi.fn();
    render(
      <VerifyEmailDialog email={writer.email} password={PASSWORD} onClose={vi.fn()} onSuccess={onSuccess} />,
    );
    const polls = () => service.requestsTo("/api/auth/verification-status");

    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(polls()).toHaveLength(0);
    await act(() => vi.advanceTimersByTimeAsync(1));
    await vi.waitFor(() => expect(polls()).toHaveLength(1), { interval: 1 });
    expect(polls()[0]?.url).toBe(`/api/auth/verification-status?email=${encodeURIComponent(writer.email)}`);

    service.verifiedEmails.add(writer.email);
    await act(() => vi.advanceTimersByTimeAsync(5000));
    await vi.waitFor(() => expect(screen.getByText("Signed in successfully!")).toBeTruthy(), { interval: 1 });
    expect(useSessionStore.getState().user).toEqual(writer);
    expect(onSuccess).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(800));
    expect(onSuccess).toHaveBeenCalledOnce();
    expect(service.requestsTo("/api/auth/login")).toHaveLength(1);
    service.verifiedEmails.clear();
  });

  it("checks a six-digit code and shows the service's refusal", async () => {
    render(<VerifyEmailDialog email={writer.email} onClose={vi.fn()} onSuccess={vi.fn()} />);
    await click("Verify with code instead");
    fireEvent.change(screen.getByPlaceholderText("000000"), { target: { value: "12a-34 5 6789" } });
    expect((screen.getByPlaceholderText("000000") as HTMLInputElement).value).toBe("123456");

    fireEvent.change(screen.getByPlaceholderText("000000"), { target: { value: "654321" } });
    await click("Verify Code");
    expect((await screen.findByRole("alert")).textContent).toBe("That code has expired");

    fireEvent.change(screen.getByPlaceholderText("000000"), { target: { value: VERIFICATION_CODE } });
    await click("Verify Code");
    expect((await screen.findByRole("status")).textContent).toBe(
      "Email verified successfully! You can now log in.",
    );
  });
});

describe("the password-reset dialog", () => {
  it("checks the new password before it asks the service", async () => {
    render(<ResetPasswordDialog token="r1" onClose={vi.fn()} onSuccess={vi.fn()} />);
    const cases = [
      ["short", "short", "Password must be at least 8 characters"],
      ["long enough", "long enougH", "Passwords do not match"],
    ] as const;
    for (const [password, confirmation, message] of cases) {
      type("New Password", password);
      type("Confirm Password", confirmation);
      await click("Reset Password");
      expect(screen.getByRole("alert").textContent).toBe(message);
    }
    expect(service.requestsTo("/api/auth/reset-password")).toEqual([]);
  });
});
