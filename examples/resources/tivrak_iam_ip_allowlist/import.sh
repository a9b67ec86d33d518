# The account has one IP allowlist, so any ID imports its current switch: `ANY_TEXT`.
terraform import tivrak_iam_ip_allowlist.example allowlist
