# The office's range on the account's IP allowlist.
resource "tivrak_iam_cidr_block" "example" {
  cidr_block = "192.0.2.0/24"
  enabled    = true
  comments   = "Head office"
}
