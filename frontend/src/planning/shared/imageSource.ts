// SPDX-License-Identifier: MIT
// Stored picture references (`image_url` of a character, location or world item) as the planning screens
// show them: some kinds of address are used as they are, anything else is a file of the project read as a
// data URL.

import { useEffect, useState } from "react";

import { CommandApi } from "@/api/commandApi";

/** How a stored image reference is shown: as it is, read from a file, or not at all. */
export type ImageReference = { use: string } | { read: string } | null;

/** Addresses the entity card uses as they are. */
export const CARD_ADDRESSES = /^(https?:\/\/|data:)/;
/** Addresses the character database and the board's cards use as they are: the web's, the asset and our own scheme. */
export const BOARD_ADDRESSES = /^(https?:\/\/|asset:\/\/|vorlith:\/\/)/;

/** The shortest file path worth reading. */
const MIN_PATH_LENGTH = 3;

export function imageReference(imageUrl: string | null | undefined, usedAsIs: RegExp): ImageReference {
  if (!imageUrl) return null;
  if (usedAsIs.test(imageUrl)) return { use: imageUrl };
  const path = imageUrl.replace(/^file:\/\//, "");
  return path.length >= MIN_PATH_LENGTH ? { read: path } : null;
}

/** The picture a stored reference shows: used as it is, read from the project, or none (also when reading fails). */
export function useImageSource(
  imageUrl: string | null | undefined,
  projectPath: string,
  usedAsIs: RegExp,
): string | null {
  const reference = imageReference(imageUrl, usedAsIs);
  const direct = reference && "use" in reference ? reference.use : null;
  const file = reference && "read" in reference ? reference.read : null;
  const [read, setRead] = useState<{ file: string; url: string | null } | null>(null);
  useEffect(() => {
    if (!file) return;
    let live = true;
    CommandApi.readImageAsDataUrl(file, projectPath).then(
      (url) => live && setRead({ file, url }),
      () => live && setRead({ file, url: null }),
    );
    return () => {
      live = false;
    };
  }, [file, projectPath]);
  return direct ?? (read && read.file === file ? read.url : null);
}
