// Types of the orva-pos package (index.js).

export declare const Severity: { readonly INFO: 0; readonly WARNING: 1; readonly ERROR: 2 };
export type SeverityValue = 0 | 1 | 2;

export interface Finding {
  severity: SeverityValue;
  severityName: 'info' | 'warning' | 'error' | string;
  code: string;
  key: string;
  location: string;
  message: string;
}

export interface RenderOptions {
  /** A built-in printer profile's id ("epson") or a profile file's path. */
  printer?: string;
  /** An ICU converter name for printer text without a profile ("windows-936-2000" by default). */
  codePage?: string;
}

export interface Rendering {
  status: number;
  reason: string;
  bytes: Buffer;
  findings: Finding[];
}

export interface PrintOutcome {
  status: number;
  reason: string;
}

export interface PrinterState extends PrintOutcome {
  reached: boolean;
  answered: boolean;
  online: boolean;
  coverOpen: boolean;
  paperNearEnd: boolean;
  paperOut: boolean;
  drawerOpen: boolean;
  error: boolean;
  answers: Buffer;
}

type Text = string | Buffer | Uint8Array | object;

export declare function render(record: Text, data: Text, options?: RenderOptions): Rendering;
export declare function check(record: Text, data: Text, options?: RenderOptions): Finding[];
export declare function print(printer: string, bytes: Buffer | Uint8Array | string): Promise<PrintOutcome>;
export declare function printerStatus(printer: string): Promise<PrinterState>;
export declare function printers(): string[];
export declare function profiles(idOrPath?: string | null): object;
export declare const version: string;
