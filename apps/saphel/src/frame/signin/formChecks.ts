// The sign-in and registration forms' own checks, in the order the user meets
// them. Texts are taken as typed, without trimming.

export function loginProblem(email: string, password: string): string | null {
  if (email === "" || password === "") return "Please enter email and password";
  return null;
}

export function registrationProblem(
  displayName: string,
  email: string,
  password: string,
  confirm: string,
): string | null {
  if (displayName === "" || email === "" || password === "" || confirm === "") return "Please fill in all fields";
  if (password !== confirm) return "Passwords do not match";
  if (password.length < 8) return "Password must be at least 8 characters";
  return null;
}
