# The values that a user's preferred_language accepts.
data "tivrak_iam_supported_langs" "example" {}

output "languages" {
  value = data.tivrak_iam_supported_langs.example.languages
}
