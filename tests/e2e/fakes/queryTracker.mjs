// SPDX-License-Identifier: MIT
// The fake service's route for the response analyzer: "/api/ai/analyze-query-response" answers the
// `analysis` of `replies` as JSON text inside `message`, or its `status` with `{ error }` when that is not 200.

/** The analyzer's answer, changed by a test before it presses "Analyze Response". */
export function analysisReplies() {
  return {
    status: 200,
    error: "",
    analysis: {
      response_type: "form_rejection",
      tone: "neutral",
      feedback_summary: null,
      actionable_items: null,
      sentiment_score: 3,
      is_personalized: false,
      suggests_revise_and_resubmit: false,
    },
  };
}

/** A handler for `service.use`: answers the analyzer's endpoint from `replies`. */
export function queryTrackerRoutes(replies) {
  return (request, body, response) => {
    if (request.method !== "POST" || request.url !== "/api/ai/analyze-query-response") return false;
    const answer =
      replies.status === 200
        ? { message: JSON.stringify(replies.analysis), tokensUsed: 20, cost: 0.001 }
        : { error: replies.error };
    response.writeHead(replies.status, { "Content-Type": "application/json" }).end(JSON.stringify(answer));
    return true;
  };
}
