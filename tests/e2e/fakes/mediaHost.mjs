// SPDX-License-Identifier: MIT
// Serving a media host's addresses (one the page's media and connect sources allow) from the fake service.

/** Routes a browser context's requests to `origin` to the same paths on the fake service. */
export async function routeHostTo(context, service, origin) {
  await context.route(`${origin}/**`, async (route) => {
    const target = new URL(route.request().url());
    const response = await route.fetch({ url: service.url + target.pathname });
    await route.fulfill({ response });
  });
}
