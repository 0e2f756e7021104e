// SPDX-License-Identifier: MIT
// The magic scaffold's answers of the fake service's "/api/ai/chat" (requests with `feature` "scaffold"):
// chat turns streamed from `scaffold.replies` in order, and the generation phases: the beat sheet as a
// stream holding a fenced answer, the chapter list and the details as JSON, the batch starting at
// `brokenBatchFrom` as text that is no JSON, and every phase answered 500 while `failPhases` is set.

const cors = { "Access-Control-Allow-Origin": "*" };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function streamText(response, pieces, cost) {
  response.writeHead(200, {
    ...cors,
    "Content-Type": "text/event-stream",
    "Cache-Control": "no-cache",
  });
  for (const piece of pieces) {
    await sleep(20);
    response.write(`data: ${JSON.stringify({ content: piece })}\n\n`);
  }
  response.write(`data: ${JSON.stringify({ done: true, cost })}\n\n`);
  response.end("data: [DONE]\n\n");
}

function json(response, status, body) {
  response
    .writeHead(status, { ...cors, "Content-Type": "application/json" })
    .end(JSON.stringify(body));
}

/** Splits `text` into pieces of about `size` characters, as a streamed answer arrives. */
const piecesOf = (text, size = 12) =>
  text.match(new RegExp(`[\\s\\S]{1,${size}}`, "g")) ?? [];

function answerPhase(response, body, scaffold) {
  const message = String(body.message);
  if (scaffold.failPhases) {
    json(response, 500, { error: "scaffold service down" });
    return;
  }
  if (message.startsWith("Based on our entire conversation")) {
    const fenced =
      "Here is the structure:\n```json\n" +
      JSON.stringify(scaffold.beatSheet) +
      "\n```";
    void streamText(response, piecesOf(fenced, 40), 0.01);
    return;
  }
  if (message.startsWith("Using this story structure:")) {
    json(response, 200, {
      message: JSON.stringify({ chapters: scaffold.chapters }),
      cost: 0.02,
    });
    return;
  }
  const first = Number(/chapters (\d+) through/.exec(message)?.[1]);
  if (first === scaffold.brokenBatchFrom) {
    json(response, 200, { message: "The details got lost {", cost: 0 });
    return;
  }
  const details = scaffold.details.filter(
    (chapter) => chapter.order >= first && chapter.order < first + 8,
  );
  json(response, 200, {
    message: JSON.stringify({ chapters: details }),
    cost: 0.001,
  });
}

/**
 * Registers the scaffold's routes on `service` (from `startFakeService`) and answers the state they read:
 * `replies` (each a list of pieces) for the chat turns, `beatSheet`, `chapters` and `details` for the phases.
 */
export function useScaffoldRoutes(service) {
  const scaffold = {
    replies: [],
    beatSheet: {},
    chapters: [],
    details: [],
    brokenBatchFrom: null,
    failPhases: false,
    chatBodies: [],
    phaseBodies: [],
  };
  service.use((request, body, response) => {
    if (
      request.method !== "POST" ||
      request.url !== "/api/ai/chat" ||
      body.feature !== "scaffold"
    )
      return false;
    if (body.maxTokens === 4096) {
      scaffold.chatBodies.push(body);
      void streamText(
        response,
        scaffold.replies.shift() ?? ["Tell me more."],
        0.002,
      );
    } else {
      scaffold.phaseBodies.push(body);
      answerPhase(response, body, scaffold);
    }
    return true;
  });
  return scaffold;
}
