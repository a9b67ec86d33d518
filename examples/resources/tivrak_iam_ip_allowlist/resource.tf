resource "tivrak_iam_cidr_block" "office" {
  cidr_block = "192.0.2.0/24"
  enabled    = true
  comments   = "Head office"
}

# Turns the account's IP allowlist on once the office's range is on it; a destroy turns it off.
resource "tivrak_iam_ip_allowlist" "example" {
  enable     = true
  depends_on = [tivrak_iam_cidr_block.office]
}
