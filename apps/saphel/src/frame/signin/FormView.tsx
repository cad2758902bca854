// One form view of the sign-in screen: a heading, the error box, labelled
// fields, a submit button that shows its busy text while the account works,
// and "< BACK".
import type { FormEvent, ReactNode } from "react";

export function ErrorBox({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <div className="saphel-signin-error" role="alert">
      [ERROR] {text}
    </div>
  );
}

export interface FormFieldProps {
  label: string;
  type: "text" | "email" | "password";
  name: string;
  value: string;
  placeholder: string;
  autoComplete: string;
  autoFocus?: boolean;
  onChange(value: string): void;
}

export function FormField({ label, onChange, ...input }: FormFieldProps) {
  return (
    <label>
      <div className="saphel-signin-label">&gt; {label}</div>
      <input {...input} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

export interface FormViewProps {
  view: "login" | "register";
  heading: string;
  error: string | null;
  submitLabel: string;
  busyLabel: string;
  busy: boolean;
  onSubmit(): void;
  onBack(): void;
  children: ReactNode;
}

export function FormView({
  view,
  heading,
  error,
  submitLabel,
  busyLabel,
  busy,
  onSubmit,
  onBack,
  children,
}: FormViewProps) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <div className="saphel-signin-view saphel-signin-form-view animate-fade-in" data-view={view}>
      <h2 className="saphel-signin-heading">{heading}</h2>
      <ErrorBox text={error} />
      <form className="saphel-signin-form" onSubmit={submit}>
        {children}
        <button type="submit" className="saphel-signin-big-button saphel-box saphel-glow" disabled={busy}>
          {busy ? busyLabel : submitLabel}
        </button>
      </form>
      <button type="button" className="saphel-signin-link" onClick={onBack}>
        &lt; BACK
      </button>
    </div>
  );
}
