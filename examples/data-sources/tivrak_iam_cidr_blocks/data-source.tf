# Every entry of the account's IP allowlist.
data "tivrak_iam_cidr_blocks" "example" {}

output "cidr_blocks" {
  value = data.tivrak_iam_cidr_blocks.example.cidr_blocks
}
