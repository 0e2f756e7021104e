// SPDX-License-Identifier: MIT

/** The badge colours of the usual roles, by lower-cased role; any other role is grey. */
const ROLE_COLORS: Record<string, string> = {
  protagonist: "bg-blue-100 text-blue-800",
  antagonist: "bg-red-100 text-red-800",
  supporting: "bg-green-100 text-green-800",
};
const OTHER_ROLE = "bg-gray-100 text-gray-800";

export function roleColor(role: string): string {
  return ROLE_COLORS[role.toLowerCase()] ?? OTHER_ROLE;
}

export function RoleBadge({ role }: { role: string }) {
  return (
    <span data-role-badge className={`mt-1 inline-block rounded-full px-2 py-0.5 text-xs ${roleColor(role)}`}>
      {role}
    </span>
  );
}
