// Reading JSON requests and writing JSON answers. Every answer of the service
// is JSON; an error answer is {message}.
import type { IncomingMessage, ServerResponse } from "node:http";

export const MAX_BODY_BYTES = 64 * 1024;

/** A refusal that becomes an answer with this status and {message}. */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
  ) {
    super(message);
    this.name = "HttpError";
  }
}

export interface JsonAnswer {
  status: number;
  body: unknown;
}

export function answer(status: number, body: unknown): JsonAnswer {
  return { status, body };
}

/** Reads the whole body (at most MAX_BODY_BYTES) and parses it as JSON. An empty body reads as undefined. */
export async function readJsonBody(req: IncomingMessage): Promise<unknown> {
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    const buffer = chunk as Buffer;
    size += buffer.length;
    if (size > MAX_BODY_BYTES) {
      throw new HttpError(413, "Request body is too large");
    }
    chunks.push(buffer);
  }
  const text = Buffer.concat(chunks).toString("utf8");
  if (text.trim() === "") return undefined;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    throw new HttpError(400, "Request body is not valid JSON");
  }
}

/** The body as a plain object, or a 400 naming what was expected. */
export function requireObject(body: unknown): Record<string, unknown> {
  if (typeof body !== "object" || body === null || Array.isArray(body)) {
    throw new HttpError(400, "Request body must be a JSON object");
  }
  return body as Record<string, unknown>;
}

/** A non-empty text field (trimmed), or a 400 naming the field. */
export function requireText(body: Record<string, unknown>, field: string, maxLength = 1024): string {
  const value = body[field];
  if (typeof value !== "string" || value.trim() === "") {
    throw new HttpError(400, `Field "${field}" is required`);
  }
  if (value.length > maxLength) {
    throw new HttpError(400, `Field "${field}" is too long`);
  }
  return value.trim();
}

/** An optional text field: undefined when absent or null, a 400 when of another type. */
export function optionalText(body: Record<string, unknown>, field: string, maxLength = 1024): string | undefined {
  const value = body[field];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "string") {
    throw new HttpError(400, `Field "${field}" must be text`);
  }
  if (value.length > maxLength) {
    throw new HttpError(400, `Field "${field}" is too long`);
  }
  return value;
}

export function sendJson(res: ServerResponse, status: number, body: unknown, statusText?: string): void {
  const text = JSON.stringify(body);
  res.setHeader("Content-Type", "application/json; charset=utf-8");
  res.setHeader("Content-Length", Buffer.byteLength(text));
  res.setHeader("Cache-Control", "no-store");
  if (statusText === undefined) res.writeHead(status);
  else res.writeHead(status, statusText);
  res.end(text);
}

export function sendBinary(
  res: ServerResponse,
  status: number,
  contentType: string,
  data: Buffer,
  fileName?: string,
): void {
  res.setHeader("Content-Type", contentType);
  res.setHeader("Content-Length", data.length);
  res.setHeader("Cache-Control", "no-store");
  if (fileName !== undefined) res.setHeader("Content-Disposition", `attachment; filename="${fileName}"`);
  res.writeHead(status);
  res.end(data);
}

export function sendText(
  res: ServerResponse,
  status: number,
  contentType: string,
  text: string,
  statusText?: string,
): void {
  res.setHeader("Content-Type", contentType);
  res.setHeader("Content-Length", Buffer.byteLength(text));
  res.setHeader("Cache-Control", "no-store");
  if (statusText === undefined) res.writeHead(status);
  else res.writeHead(status, statusText);
  res.end(text);
}
