// SPDX-License-Identifier: MIT
// The shared HTTP client of the maker's service and its failure log.

import axios, { AxiosError, type AxiosInstance } from "axios";

import { errorText, unsupportedModelError } from "./errors";

/** The service address used when the build names none. */
const DEFAULT_SERVICE_URL = "https://api.vorlith.app";

/** The service address a test build of the native program hands to the page before its scripts run. */
function handedServiceUrl(): string | undefined {
  const handed = (globalThis as { __VORLITH_SERVICE_URL__?: unknown }).__VORLITH_SERVICE_URL__;
  return typeof handed === "string" && handed.trim() !== "" ? handed : undefined;
}

/**
 * Base URL of the maker's service: the address the native program hands over (test builds only), else the
 * build setting VITE_SERVICE_URL, else the built-in address.
 */
export function serviceBaseUrl(): string {
  const configured = handedServiceUrl() ?? (import.meta.env.VITE_SERVICE_URL as string | undefined);
  return (configured && configured.trim() !== "" ? configured : DEFAULT_SERVICE_URL).replace(/\/+$/, "");
}

/** The full address of a service path ("/api/…"). */
export function serviceUrl(path: string): string {
  return serviceBaseUrl() + path;
}

/** The client every direct service request goes through; its base URL is read at each request. */
export const serviceClient: AxiosInstance = axios.create({ headers: { "Content-Type": "application/json" } });

serviceClient.interceptors.request.use((config) => {
  config.baseURL = serviceBaseUrl();
  return config;
});

// A 400 answer naming UNSUPPORTED_MODEL to an AI request becomes the interface's own error.
serviceClient.interceptors.response.use(undefined, (failure: unknown) => {
  if (failure instanceof AxiosError && failure.response) {
    const url = (failure.config?.baseURL ?? "") + (failure.config?.url ?? "");
    if (url.startsWith(serviceBaseUrl()) && url.includes("/api/ai/")) {
      const converted = unsupportedModelError(failure.response.status, failure.response.data);
      if (converted) {
        return Promise.reject(converted);
      }
    }
  }
  return Promise.reject(failure);
});

/**
 * The text of a failed service request as screens show it: the service's own `message`, else its `error`,
 * else the failure's own text (a refusal without a body, a lost connection).
 */
export function serviceFailureText(failure: unknown): string {
  if (failure instanceof AxiosError) {
    const data: unknown = failure.response?.data;
    if (typeof data === "object" && data !== null) {
      const { error, message } = data as { error?: unknown; message?: unknown };
      if (typeof message === "string" && message !== "") return message;
      if (typeof error === "string" && error !== "") return error;
    }
  }
  return errorText(failure);
}

/** One failed request as the failure log keeps it. */
export interface NetworkFailure {
  ts: string;
  method: string;
  url: string;
  status: number | null;
  code: string | null;
  message: string;
}

const NETWORK_LOG_SIZE = 50;
const networkFailures: NetworkFailure[] = [];
let networkLogInstalled = false;

function answerField(data: unknown, key: string): unknown {
  return typeof data === "object" && data !== null ? (data as Record<string, unknown>)[key] : undefined;
}

function describeFailure(failure: unknown): NetworkFailure {
  const axiosFailure = failure instanceof AxiosError ? failure : null;
  const config = axiosFailure?.config;
  const data = axiosFailure?.response?.data;
  const errorCode = (failure as { code?: unknown } | null)?.code;
  const answerCode = answerField(data, "code");
  const answerError = answerField(data, "error");
  let message: unknown =
    answerError ?? (failure instanceof Error ? failure.message : undefined) ?? "Unknown error";
  if (typeof message !== "string") {
    message = JSON.stringify(message);
  }
  const url = (config?.baseURL ?? "") + (config?.url ?? "");
  return {
    ts: new Date().toISOString(),
    method: (config?.method ?? "GET").toUpperCase(),
    url: url === "" ? "<unknown>" : url,
    status: axiosFailure?.response?.status ?? null,
    code: typeof errorCode === "string" ? errorCode : typeof answerCode === "string" ? answerCode : null,
    message: message as string,
  };
}

/** Records every failed request of the service client (the newest 50) and passes the failure on. */
export function installNetworkErrorLog(): void {
  if (networkLogInstalled) {
    return;
  }
  networkLogInstalled = true;
  serviceClient.interceptors.response.use(undefined, (failure: unknown) => {
    networkFailures.push(describeFailure(failure));
    if (networkFailures.length > NETWORK_LOG_SIZE) {
      networkFailures.shift();
    }
    return Promise.reject(failure);
  });
}

/** The recorded failures, oldest first. */
export function networkErrorLog(): readonly NetworkFailure[] {
  return networkFailures;
}
