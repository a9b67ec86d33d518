resource "tivrak_iam_user" "example" {
  # Another of the account's supported countries (tivrak_iam_countries).
  country = "Canada"
}
